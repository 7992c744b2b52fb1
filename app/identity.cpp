#include "app/identity.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include "services/window_layout.h"

void identifyApplication()
{
    // Also the X11 instance name the entry's StartupWMClass names.
    QGuiApplication::setApplicationName(zarvelon::window::SETTINGS_NAME);
    QGuiApplication::setDesktopFileName(ZARVELON_APP_ID);
    // The program's settings folder holds the one setting it keeps (the folder
    // last saved to, in zarvelon.conf) and the history Qt's file dialog keeps
    // on its own, which would otherwise land beside every other program's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
                           zarvelon::window::SETTINGS_NAME);
}

void installRussianTranslation(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}
