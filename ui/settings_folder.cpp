#include "ui/settings_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

#include "services/window_layout.h"

namespace {

const QString PROGRAM_FILE = QString::fromUtf8(zarvelon::window::SETTINGS_NAME) + QStringLiteral(".conf");
const QString DIALOG_FILE = QStringLiteral("QtProject.conf");
// Nothing is under /dev/null: a settings file there is never read nor written.
const QString NOWHERE = QStringLiteral("/dev/null");

// Missing, or a regular file where a link leads.
bool safeToOpen(const QString& path)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) != 0)
        return errno == ENOENT;
    return ::stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// The settings file and the lock QSettings takes beside it when writing.
bool safeSettingsFile(const QString& name)
{
    const QString path = QDir(settingsFolder()).filePath(name);
    return safeToOpen(path) && safeToOpen(path + QStringLiteral(".lock"));
}

} // namespace

QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/") +
           QString::fromUtf8(zarvelon::window::SETTINGS_NAME);
}

std::unique_ptr<QSettings> programSettings()
{
    if (!safeSettingsFile(PROGRAM_FILE))
        return nullptr;
    return std::make_unique<QSettings>(QDir(settingsFolder()).filePath(PROGRAM_FILE), QSettings::IniFormat);
}

void guardFileDialogHistory()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       safeSettingsFile(DIALOG_FILE) ? settingsFolder() : NOWHERE);
}
