#include "ui/save_reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "ui/typed_text.h"
#include "ui/whole_file.h"

namespace {

// Links followed before a loop is assumed, as the kernel's own limit.
constexpr int MOST_LINKS = 40;

// What stands under the name when it is not a regular file, in words; empty
// for a regular file or nothing at all.
QString specialKind(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("папка");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("именованный канал (FIFO)");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("устройство");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("сокет");
    return QStringLiteral("особый файл");
}

// A try tells what the permission bits cannot: root, read-only disks, ACLs.
bool canCreateIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".zarvelon-XXXXXX")));
    return probe.open();
}

// A full disk's ENOSPC, told apart from one that has room but no free inodes left.
bool outOfInodes(const QString& folder)
{
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && disk.f_files > 0 && disk.f_favail == 0;
}

// Why there is no room, or empty where the error is another.
QString noRoom(int error, const QString& folder)
{
    if (error == EDQUOT)
        return QStringLiteral("на диске нет места, отведённого вам (дисковая квота исчерпана).");
    if (error != ENOSPC)
        return {};
    return outOfInodes(folder)
               ? QStringLiteral("на диске нет места для нового файла: в файловой системе кончились индексные "
                                "дескрипторы (inode), хотя свободные байты могут быть.")
               : QStringLiteral("на диске нет места.");
}

// Why a file or folder may not be written, or empty where the error is another.
QString noPermission(int error, const QString& folder)
{
    if (error == EROFS)
        return QStringLiteral("в папку «%1» нельзя записывать: диск доступен только для чтения.").arg(shownPath(folder));
    if (error == EACCES || error == EPERM)
        return QStringLiteral("в папку «%1» нельзя записывать: нет прав.").arg(shownPath(folder));
    return {};
}

// Why the file could not be written, from the error of the step that failed;
// the system's own words stay as its detail where there are none better.
QString stepFailure(const QString& fileName, const WholeFile& file)
{
    const int error = file.error();
    const QString detail = QStringLiteral(" Сообщение системы: %1.").arg(qt_error_string(error));
    const QString folder = QFileInfo(fileName).absolutePath();
    if (file.step() == WholeFile::Step::Checking && (error == EACCES || error == EPERM))
        return QStringLiteral("файл защищён от записи.");
    if (file.step() == WholeFile::Step::Keeping)
        return QStringLiteral("новому файлу не удалось дать права доступа прежнего (его группу и режим), и прежний "
                              "файл оставлен как был.") +
               detail;
    if (const QString room = noRoom(error, folder); !room.isEmpty())
        return file.step() == WholeFile::Step::Writing ? QStringLiteral("данные не удалось записать до конца: ") + room
                                                       : room;
    if (file.step() == WholeFile::Step::Writing)
        return QStringLiteral("данные не удалось записать до конца.") + detail;
    if (const QString permission = noPermission(error, folder); !permission.isEmpty())
        return permission;
    if (error == ENAMETOOLONG)
        return QStringLiteral("путь к файлу длиннее, чем допускает система: байтов в нём — %1, а можно не больше %2.")
            .arg(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).size())
            .arg(PATH_MAX - 1);
    if (QFileInfo(folder).isFile())
        return QStringLiteral("«%1» — это файл, а не папка.").arg(shownPath(folder));
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("папки «%1» нет.").arg(shownPath(folder));
    if (error == ENOENT) // a folder that takes no new files, as /proc
        return QStringLiteral("в папку «%1» нельзя записывать.").arg(shownPath(folder));
    return QStringLiteral("файл с таким именем создать нельзя.") + detail;
}

// How a message about a name that is a link begins.
QString linkTo(const QString& target)
{
    return QStringLiteral("это символическая ссылка на «%1»").arg(shownPath(target));
}

// Where a link leads, through links, with the refusal when it leads to no
// file that is there; the link's words begin what is said after.
WriteTarget followLink(const QString& fileName, QString& link)
{
    QString target = fileName;
    for (int i = 0; i < MOST_LINKS && QFileInfo(target).isSymLink(); ++i)
        target = QFileInfo(QFileInfo(target).symLinkTarget()).absoluteFilePath();
    link = linkTo(target);
    if (QFileInfo(target).isSymLink())
        return {target, link + QStringLiteral(", а та ведёт по кругу.")};
    // Only ever onto a file that is there: a dangling link could lead anywhere.
    if (!QFileInfo::exists(target)) {
        const QString folder = QFileInfo(target).absolutePath();
        return {target, link + (QFileInfo(folder).isDir()
                                    ? QStringLiteral(", а такого файла в папке «%1» нет; по ссылке график "
                                                     "записывается только в обычный файл, который уже есть.")
                                    : QStringLiteral(", а папки «%1» нет."))
                                   .arg(shownPath(folder))};
    }
    link += QStringLiteral("; ");
    return {target, {}};
}

// The checks of the file itself, `link` said first where a link leads there.
WriteTarget checkFile(const QString& target, const QString& link)
{
    const QString kind = specialKind(target);
    if (!kind.isEmpty())
        return {target, (link.isEmpty() ? QStringLiteral("под этим именем уже есть %1") : link + QStringLiteral("там %1"))
                                .arg(kind) +
                            QStringLiteral(", а записать график можно только в обычный файл.")};
    const QFileInfo info(target);
    const long limit = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype bytes = QFile::encodeName(info.fileName()).size();
    if (limit > 0 && bytes > limit)
        return {target, link + QStringLiteral("имя файла слишком длинное для файловой системы: байтов в нём — %1, "
                                              "а в папке «%2» можно не больше %3.")
                                   .arg(bytes)
                                   .arg(shownPath(info.absolutePath()))
                                   .arg(limit)};
    if (!link.isEmpty() && !canCreateIn(info.absolutePath()))
        return {target, link + QStringLiteral("в папку «%1» нельзя записывать.").arg(shownPath(info.absolutePath()))};
    return {target, {}};
}

} // namespace

WriteTarget checkBeforeWriting(const QString& fileName)
{
    if (!QFileInfo(fileName).isSymLink())
        return checkFile(fileName, {});
    QString link;
    const WriteTarget followed = followLink(fileName, link);
    return followed.refusal.isEmpty() ? checkFile(followed.file, link) : followed;
}

QString failureReason(const QString& fileName, const QString& target, const WholeFile& file)
{
    const QString reason = stepFailure(target, file);
    return target == fileName ? reason : linkTo(target) + QStringLiteral("; ") + reason;
}

QString notSavedText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Не удалось сохранить график в файл «%1»: %2")
        .arg(shownPath(QFileInfo(fileName).absoluteFilePath()), reason);
}
