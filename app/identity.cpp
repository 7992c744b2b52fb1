/*
 * Sets Qt's process-wide application properties and gives the running application a translator for
 * the Qt base catalogue.
 */
#include "app/identity.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "services/window_layout.h"

void identifyApplication()
{
    // Also the X11 instance name the entry's StartupWMClass names.
    QGuiApplication::setApplicationName(zarvelon::window::SETTINGS_NAME);
    QGuiApplication::setDesktopFileName(ZARVELON_APP_ID);
}

void installRussianTranslation(QCoreApplication& app)
{
    // Owned by app, since installTranslator takes no ownership; if no catalogue loads, it is
    // deleted and Qt's texts stay untranslated.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}
