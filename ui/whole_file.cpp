#include "ui/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written out in pieces of this size: a PDF comes in many small writes.
constexpr qsizetype PIECE_BYTES = 64 * 1024;
// Names tried before giving up on finding a free one.
constexpr int NAME_TRIES = 100;

QByteArray freshName(const QString& folder)
{
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QStringLiteral(".zarvelon-");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(LETTERS[QRandomGenerator::global()->bounded(int(sizeof LETTERS) - 1)]);
    return QFile::encodeName(QDir(folder).filePath(name));
}

} // namespace

WholeFile::WholeFile(QString target) : target_(std::move(target)) {}

WholeFile::~WholeFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

bool WholeFile::fail(Step step, int error)
{
    if (step_ == Step::None) {
        step_ = step;
        error_ = error;
    }
    return false;
}

bool WholeFile::begin()
{
    const QByteArray target = QFile::encodeName(target_);
    struct stat old {};
    replacing_ = ::stat(target.constData(), &old) == 0;
    if (replacing_) {
        // As QSaveFile: a file the user may not write is not replaced either.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return fail(Step::Checking, errno);
        owner_ = old.st_uid;
        group_ = old.st_gid;
        mode_ = old.st_mode & 07777;
    }
    const QString folder = QFileInfo(target_).absolutePath();
    // Private until it has the old file's mode; a new file as any other, by the umask.
    const mode_t mode = replacing_ ? 0600 : 0666;
    for (int i = 0; i < NAME_TRIES; ++i) {
        const QByteArray name = freshName(folder);
        descriptor_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor_ >= 0) {
            temporary_ = name;
            return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        }
        if (errno != EEXIST)
            return fail(Step::Creating, errno);
    }
    return fail(Step::Creating, EEXIST);
}

qint64 WholeFile::writeData(const char* data, qint64 size)
{
    if (step_ != Step::None)
        return -1;
    pending_.append(data, size);
    if (pending_.size() >= PIECE_BYTES && !writeOut())
        return -1;
    return size;
}

bool WholeFile::writeOut()
{
    qsizetype done = 0;
    while (done < pending_.size()) {
        const ssize_t written = ::write(descriptor_, pending_.constData() + done, size_t(pending_.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(Step::Writing, written < 0 ? errno : EIO);
        done += written;
    }
    pending_.clear();
    return true;
}

// The owner first: changing it clears the set-user-ID bits the mode may have.
bool WholeFile::keepPermissions()
{
    if (!replacing_)
        return true;
    // Root may give the file to anyone; a user keeps the group where it is
    // one of theirs, the file being theirs from now on.
    if (::fchown(descriptor_, owner_, group_) != 0 && ::fchown(descriptor_, uid_t(-1), group_) != 0)
        return fail(Step::Keeping, errno);
    if (::fchmod(descriptor_, mode_) != 0)
        return fail(Step::Keeping, errno);
    return true;
}

bool WholeFile::commit()
{
    if (!isOpen() || step_ != Step::None || !writeOut())
        return false;
    QIODevice::close();
    if (::fsync(descriptor_) != 0)
        return fail(Step::Writing, errno);
    if (!keepPermissions())
        return false;
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        return fail(Step::Writing, errno);
    if (::rename(temporary_.constData(), QFile::encodeName(target_).constData()) != 0)
        return fail(Step::Replacing, errno);
    temporary_.clear();
    return true;
}
