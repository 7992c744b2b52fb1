#pragma once
// A file written whole or not at all. The data goes to a new file beside the
// target under a short name of its own (".zarvelon-" and six letters: a
// target's name near the file system's limit leaves no room for the
// target's name plus an ending), reaches the disk, takes the old file's mode
// and group, and its owner where this process may set it (root), and only
// then replaces the target by a rename; where the mode or the group cannot
// be given, the old file stays. Another hard link to the old file keeps the
// old data. QSaveFile does the same with a temporary name seven bytes longer
// than the target's, and keeps neither mode nor owner.

#include <QByteArray>
#include <cerrno>
#include <QIODevice>
#include <QString>

class WholeFile : public QIODevice {
public:
    // The steps where a save can fail.
    enum class Step { None, Checking, Creating, Writing, Keeping, Replacing };

    explicit WholeFile(QString target);
    ~WholeFile() override; // the new file goes unless committed

    // Creates the new file; false (with error() and step()) when it cannot
    // be, or when the target is there and not writable by this process.
    bool begin();
    // Everything written reaches the disk, then replaces the target.
    bool commit();

    // The new file's name, once begun, for a library that writes a file by
    // its name (the workbook's): what it writes there is committed as any.
    QByteArray newFileName() const { return temporary_; }
    // Such a writer failed, with the system's errno where it told one.
    void failedWriting(int error) { fail(Step::Writing, error != 0 ? error : EIO); }

    bool isSequential() const override { return true; }
    int error() const { return error_; } // errno of the step that failed
    Step step() const { return step_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(Step step, int error);
    bool writeOut();
    bool keepPermissions();

    QString target_;
    QByteArray temporary_; // the new file's name, encoded
    int descriptor_ = -1;
    QByteArray pending_;
    bool replacing_ = false; // the target was there
    unsigned owner_ = 0, group_ = 0, mode_ = 0;
    int error_ = 0;
    Step step_ = Step::None;
};
