// Saving the chart at the edges of the file system and the settings folder:
// full disks, no inodes, quotas, read-only disks, no permission, names and
// paths near the system's limits, replacing a file of another mode or owner,
// odd files where the settings are kept, and no home folder. Rows that need
// an unprivileged user run as nobody when the test runs as root; rows that
// mount a tmpfs need root and say so when skipped.
#include <QtTest>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <chrono>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include "chart_export_support.h"
#include "testing/modal_answerer.h"
#include "ui/chart_export.h"
#include "ui/chart_file.h"
#include "ui/form1.h"

namespace {

const QByteArray OLD = "old contents";

// A tmpfs mounted over a folder, as root; unmounted when it goes.
class Tmpfs {
public:
    Tmpfs(const QString& folder, const char* options) : folder_(QFile::encodeName(folder))
    {
        if (::geteuid() != 0)
            why_ = "mounting a tmpfs needs root";
        else if (::mount("tmpfs", folder_.constData(), "tmpfs", 0, options) != 0)
            why_ = QString("this kernel mounts no tmpfs with %1: %2").arg(options, qt_error_string(errno));
        else
            mounted_ = true;
    }
    ~Tmpfs()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    QString unavailable() const { return why_; }
    bool makeReadOnly()
    {
        return ::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray folder_;
    QString why_;
    bool mounted_ = false;
};

// Writes until the disk takes no more, in ever smaller pieces.
void fill(const QString& folder)
{
    QFile filler(QDir(folder).filePath(".filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    for (const QByteArray& block : {QByteArray(4096, 'x'), QByteArray(1, 'x')})
        while (filler.write(block) == block.size()) {
        }
}

// Takes the inodes left, one empty file each.
void useUpInodes(const QString& folder)
{
    for (int i = 0; i < 1000; ++i) {
        QFile file(QDir(folder).filePath(QString("inode%1").arg(i)));
        if (!file.open(QIODevice::WriteOnly))
            return;
    }
}

// A folder path longer than the system's PATH_MAX, made one level at a time
// (each level is short enough), and removed the same way.
class DeepFolder {
public:
    explicit DeepFolder(const QString& top) : top_(top)
    {
        path_ = top;
        int folder = ::open(QFile::encodeName(top).constData(), O_DIRECTORY);
        const QString level(240, 'd');
        while (folder >= 0 && QFile::encodeName(path_).size() < 4800) {
            const int next = ::mkdirat(folder, QFile::encodeName(level).constData(), 0700) == 0
                                 ? ::openat(folder, QFile::encodeName(level).constData(), O_DIRECTORY)
                                 : -1;
            ::close(folder);
            folder = next;
            path_ += '/' + level;
        }
        made_ = folder >= 0;
        if (made_)
            ::close(folder);
    }
    ~DeepFolder() { QProcess::execute("rm", {"-rf", "--", top_}); }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;
    bool made() const { return made_; }
    QString path() const { return path_; }

private:
    QString top_, path_;
    bool made_ = false;
};

// Once a row has run far longer than it should, opens a FIFO at both ends
// now and then, and closes it again a moment later: whoever waits to open it
// goes on, and a reader then reads an empty file. So a test whose code waits
// on the FIFO fails instead of hanging. Says whether it had to.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifo)
        : thread_([this, name = QFile::encodeName(fifo)] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (!stop_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  if (std::chrono::steady_clock::now() < deadline)
                      continue;
                  fired_ = true;
                  const int ends = ::open(name.constData(), O_RDWR | O_NONBLOCK);
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  char drained[4096];
                  while (ends >= 0 && ::read(ends, drained, sizeof drained) > 0) {
                  }
                  if (ends >= 0)
                      ::close(ends);
              }
          })
    {
    }
    ~FifoWatchdog()
    {
        stop_ = true;
        thread_.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    bool fired() const { return fired_; }

private:
    std::atomic<bool> stop_{false}, fired_{false};
    std::thread thread_;
};

// The folder the save dialog opens in without a setting: Pictures, or home.
QString defaultFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? QDir(pictures).absolutePath() : QDir::home().absolutePath();
}

// Answers the next save dialog: notes the folder it opened in, then saves
// `name` there, or into `folder` when one is given; cancels instead where it
// opened elsewhere than `expected`, when that is given.
void saveInDialog(ModalAnswerer& answerer, QString& openedIn, const QString& name, const QString& folder = {},
                  const QString& expected = {})
{
    answerer.handle([&openedIn, name, folder, expected](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* field = nameFieldOf(dialog);
        if (!field)
            return false;
        openedIn = dialog->directory().absolutePath();
        if (!expected.isEmpty() && openedIn != expected) {
            dialog->reject();
            return true;
        }
        if (!folder.isEmpty())
            dialog->setDirectory(folder);
        field->setText(name);
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        return true;
    });
}

enum class Trouble { FullDisk, NoInodes, Quota, ReadOnlyDisk, NoPermission, ProtectedFile };

} // namespace

class TestSaveEdges : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void failureSaysWhy_data();
    void failureSaysWhy();
    void pathTooLongIsSaidInABoxOnTheScreen();
    void overrideInANameEndsWithTheName();
    void longNameIsReplaced_data();
    void longNameIsReplaced();
    void replacingKeepsModeAndOwner_data();
    void replacingKeepsModeAndOwner();
    void permissionsThatCannotBeKeptKeepTheOldFile();
    void newFileTakesTheUsualMode_data();
    void newFileTakesTheUsualMode();
    void otherHardLinksKeepTheOldData();
    void oddSettingsFileIsPassedOver_data();
    void oddSettingsFileIsPassedOver();
    void linkedSettingsFileIsUsed_data();
    void linkedSettingsFileIsUsed();
    void deletedLastFolderIsPassedOver();
    void withoutHomeTheDialogOpensInTheCurrentFolder_data();
    void withoutHomeTheDialogOpensInTheCurrentFolder();

private:
    std::unique_ptr<QTemporaryDir> configHome_;
};

void TestSaveEdges::initTestCase()
{
    // A write into a FIFO whose reader left fails instead of ending the test.
    std::signal(SIGPIPE, SIG_IGN);
    configHome_ = std::make_unique<QTemporaryDir>();
    startChartTests(*configHome_);
}

// Each test starts with no settings kept, nor the FIFO of the last.
void TestSaveEdges::init()
{
    QDir(configHome_->filePath("zarvelon")).removeRecursively();
    QFile::remove(configHome_->filePath("fifo"));
}

// Each failure says its own reason; the old file stays, nothing is left.
void TestSaveEdges::failureSaysWhy_data()
{
    QTest::addColumn<int>("trouble");
    QTest::addColumn<QString>("name"); // old.png is there already
    QTest::addColumn<QString>("reason");
    const QString noRoom = "данные не удалось записать до конца: на диске нет места.";
    QTest::newRow("full disk, onto the old file") << int(Trouble::FullDisk) << "old.png" << noRoom;
    QTest::newRow("full disk, a new name") << int(Trouble::FullDisk) << "new.png" << noRoom;
    QTest::newRow("no inodes left") << int(Trouble::NoInodes) << "new.png"
                                    << "на диске нет места для нового файла: в файловой системе кончились "
                                       "индексные дескрипторы (inode)";
    QTest::newRow("quota used up") << int(Trouble::Quota) << "new.png"
                                   << "на диске нет места, отведённого вам (дисковая квота исчерпана).";
    QTest::newRow("read-only disk") << int(Trouble::ReadOnlyDisk) << "old.png"
                                    << "нельзя записывать: диск доступен только для чтения.";
    QTest::newRow("read-only disk, a new name") << int(Trouble::ReadOnlyDisk) << "new.png"
                                                << "нельзя записывать: диск доступен только для чтения.";
    QTest::newRow("folder without permission") << int(Trouble::NoPermission) << "old.png"
                                               << "нельзя записывать: нет прав.";
    QTest::newRow("file without permission") << int(Trouble::ProtectedFile) << "old.png"
                                             << "файл защищён от записи.";
}

void TestSaveEdges::failureSaysWhy()
{
    QFETCH(int, trouble);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Trouble kind = Trouble(trouble);
    std::unique_ptr<Tmpfs> disk;
    if (kind == Trouble::FullDisk || kind == Trouble::NoInodes || kind == Trouble::Quota ||
        kind == Trouble::ReadOnlyDisk) {
        // The root folder and old.png take two of the three inodes.
        const char* options = kind == Trouble::Quota      ? "size=1m,usrquota,usrquota_block_hardlimit=16k"
                              : kind == Trouble::NoInodes ? "size=64k,nr_inodes=3"
                                                          : "size=64k";
        disk = std::make_unique<Tmpfs>(folder.path(), options);
        if (!disk->unavailable().isEmpty())
            QSKIP(qPrintable(disk->unavailable()));
    }
    QVERIFY(writeFile(folder.filePath("old.png"), OLD));
    QVERIFY(giveToUnprivileged(folder.path()) && giveToUnprivileged(folder.filePath("old.png")));
    if (kind == Trouble::NoInodes)
        useUpInodes(folder.path());
    if (kind == Trouble::ReadOnlyDisk)
        QVERIFY(disk->makeReadOnly());
    const char* protectedOne = kind == Trouble::NoPermission ? "." : kind == Trouble::ProtectedFile ? "old.png" : nullptr;
    if (protectedOne)
        QVERIFY(::chmod(QFile::encodeName(folder.filePath(protectedOne)).constData(), 0555) == 0);
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    answerer.acknowledge();
    QStringList before;
    bool saved = true;
    {
        // Root writes into a read-only folder and past a quota.
        const Unprivileged asNobody;
        if (!asNobody.unavailable().isEmpty())
            QSKIP(qPrintable(asNobody.unavailable()));
        if (kind == Trouble::FullDisk || kind == Trouble::Quota)
            fill(folder.path());
        before = entries(folder.path());
        saved = saveChart(*w.canvas(), folder.filePath(name), ChartFormat::Png);
    }
    if (protectedOne)
        ::chmod(QFile::encodeName(folder.filePath(protectedOne)).constData(), 0755);
    QVERIFY(!saved);
    QVERIFY(answerer.allAnswered());
    const QString text = shownText(answerer.seen().at(0).text);
    QVERIFY2(text.startsWith("Не удалось сохранить график в файл «" + folder.filePath(name) + "»: "), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QCOMPARE(entries(folder.path()), before);
    QCOMPARE(contents(folder.filePath("old.png")), OLD);
}

// A folder whose path is longer than the system allows: the message says so,
// shows the path's beginning and end with its length, and fits the screen.
void TestSaveEdges::pathTooLongIsSaidInABoxOnTheScreen()
{
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const DeepFolder deep(top.path());
    QVERIFY(deep.made());
    const QString path = deep.path() + "/траектория.png";
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    QString text;
    bool fits = false;
    answerer.handle([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        text = shownText(box->text());
        fits = box->screen()->availableGeometry().contains(box->frameGeometry());
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    QVERIFY(!saveChart(*w.canvas(), path, ChartFormat::Png));
    QVERIFY(answerer.allAnswered());
    QVERIFY2(fits, qPrintable(text));
    QVERIFY2(text.contains("путь к файлу длиннее, чем допускает система: байтов в нём — " +
                           QString::number(QFile::encodeName(path).size()) + ", а можно не больше 4095."),
             qPrintable(text));
    QVERIFY2(text.contains("Не удалось сохранить график в файл «" + path.left(50) + "…"), qPrintable(text));
    QVERIFY2(text.contains("dddd/траектория.png (всего знаков: " + QString::number(path.size()) + ")»:"),
             qPrintable(text));
    QCOMPARE(entries(deep.path()), QStringList());
}

// A right-to-left override typed into a name turns the name alone: each
// path in the message stands isolated, and the message's own words after it
// read as written.
void TestSaveEdges::overrideInANameEndsWithTheName()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString missing = folder.filePath("missing");
    const QString path = missing + "/" + QChar(0x202E) + "gnp.live";
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    answerer.acknowledge();
    QVERIFY(!saveChart(*w.canvas(), path, ChartFormat::Png));
    QVERIFY(answerer.allAnswered());
    const QString text = QString(answerer.seen().at(0).text).remove(QChar(0x200B));
    const QString open(QChar(0x2068)), close(QChar(0x2069));
    QCOMPARE(text, QString("Не удалось сохранить график в файл «") + open + path + close + "»: папки «" + open + missing +
                       close + "» нет.");
}

// Names of 249 to 255 bytes leave no room for the target's name plus an
// ending as the temporary name; the old file is replaced all the same.
void TestSaveEdges::longNameIsReplaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("249 bytes") << QString(245, 'a') + ".png";
    QTest::newRow("255 bytes") << QString(251, 'a') + ".png";
    QTest::newRow("255 bytes of Cyrillic and an ending") << QString(125, QChar(0x436)) + "x.png";
}

void TestSaveEdges::longNameIsReplaced()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath(name), OLD));
    Form1 w;
    w.show();
    const ModalAnswerer noMessage;
    QVERIFY(saveChart(*w.canvas(), folder.filePath(name), ChartFormat::Png));
    QVERIFY(contents(folder.filePath(name)).startsWith("\x89PNG"));
    QCOMPARE(entries(folder.path()), QStringList{name});
}

// A replaced file keeps its mode, and as root its owner and group too.
void TestSaveEdges::replacingKeepsModeAndOwner_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("nobodys"); // owned by nobody:nogroup, which only root can give
    QTest::newRow("0640") << 0640 << false;
    QTest::newRow("0604") << 0604 << false;
    QTest::newRow("0444, which only root may replace") << 0444 << false;
    QTest::newRow("nobody's 0664") << 0664 << true;
}

void TestSaveEdges::replacingKeepsModeAndOwner()
{
    QFETCH(int, mode);
    QFETCH(bool, nobodys);
    if ((nobodys || !(mode & 0200)) && ::geteuid() != 0)
        QSKIP("only root gives a file away or replaces a read-only one");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("old.png");
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(writeFile(path, OLD));
    QVERIFY(::chmod(name.constData(), mode_t(mode)) == 0);
    if (nobodys)
        QVERIFY(giveToUnprivileged(path));
    struct stat before {};
    QVERIFY(::stat(name.constData(), &before) == 0);
    Form1 w;
    w.show();
    const ModalAnswerer noMessage;
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Png));
    struct stat after {};
    QVERIFY(::stat(name.constData(), &after) == 0);
    QVERIFY(contents(path).startsWith("\x89PNG"));
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(entries(folder.path()), QStringList{"old.png"});
}

// A file whose group this user is not in (root's, replaced as nobody): the
// new file could not have its group, so the save keeps the old file and says
// that its permissions could not be kept.
void TestSaveEdges::permissionsThatCannotBeKeptKeepTheOldFile()
{
    if (::geteuid() != 0)
        QSKIP("a file of a group this user is not in is made by root");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("old.png");
    QVERIFY(writeFile(path, OLD));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0777) == 0);
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    answerer.acknowledge();
    {
        const Unprivileged nobody;
        if (!nobody.unavailable().isEmpty())
            QSKIP(qPrintable(nobody.unavailable()));
        QVERIFY(!saveChart(*w.canvas(), path, ChartFormat::Png));
    }
    QVERIFY(answerer.allAnswered());
    QCOMPARE(shownText(answerer.seen().at(0).text),
             QString("Не удалось сохранить график в файл «%1»: новому файлу не удалось дать права доступа прежнего "
                     "(его группу и режим), и прежний файл оставлен как был. Сообщение системы: %2.")
                 .arg(path, qt_error_string(EPERM)));
    QCOMPARE(contents(path), OLD);
    QCOMPARE(entries(folder.path()), QStringList{"old.png"});
}

// A new file is as any other the user makes: its mode is 0666 less the umask.
void TestSaveEdges::newFileTakesTheUsualMode_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 002, a shared class folder") << 002;
    QTest::newRow("umask 077") << 077;
}

void TestSaveEdges::newFileTakesTheUsualMode()
{
    QFETCH(int, umask);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    const ModalAnswerer noMessage;
    const mode_t old = ::umask(mode_t(umask));
    const bool saved = saveChart(*w.canvas(), folder.filePath("new.png"), ChartFormat::Png);
    ::umask(old);
    QVERIFY(saved);
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(folder.filePath("new.png")).constData(), &status) == 0);
    QCOMPARE(int(status.st_mode & 07777), 0666 & ~umask);
}

// Replacing gives the chosen name a new file: another name of the old one
// keeps the old data, as the guide says.
void TestSaveEdges::otherHardLinksKeepTheOldData()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath("chart.png"), OLD));
    QVERIFY(::link(QFile::encodeName(folder.filePath("chart.png")).constData(),
                   QFile::encodeName(folder.filePath("other.png")).constData()) == 0);
    Form1 w;
    w.show();
    const ModalAnswerer noMessage;
    QVERIFY(saveChart(*w.canvas(), folder.filePath("chart.png"), ChartFormat::Png));
    QVERIFY(contents(folder.filePath("chart.png")).startsWith("\x89PNG"));
    QCOMPARE(contents(folder.filePath("other.png")), OLD);
}

// A settings file that is not a regular file is neither read nor written:
// the dialog opens at once in the default folder, the save goes through and
// the odd file stays as it was.
void TestSaveEdges::oddSettingsFileIsPassedOver_data()
{
    QTest::addColumn<QString>("file"); // in the settings folder
    QTest::addColumn<QString>("kind");
    for (const char* file : {"zarvelon.conf", "QtProject.conf", "zarvelon.conf.lock"})
        QTest::newRow(qPrintable(QString("%1, a FIFO").arg(file))) << file << "fifo";
    QTest::newRow("zarvelon.conf, a link to a FIFO") << "zarvelon.conf" << "link to fifo";
    QTest::newRow("zarvelon.conf, a folder") << "zarvelon.conf" << "folder";
    QTest::newRow("QtProject.conf, a link to a folder") << "QtProject.conf" << "link to folder";
    QTest::newRow("zarvelon.conf, a device") << "zarvelon.conf" << "device";
}

void TestSaveEdges::oddSettingsFileIsPassedOver()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QTemporaryDir saveTo;
    QVERIFY(saveTo.isValid());
    const QString settings = configHome_->filePath("zarvelon");
    QVERIFY(QDir().mkpath(settings));
    // The folder saved to before: it is where the dialog opens unless the
    // program's own file is the odd one.
    const bool ownFileOdd = file.startsWith("zarvelon.conf");
    if (!ownFileOdd)
        QVERIFY(writeFile(QDir(settings).filePath("zarvelon.conf"),
                          "[save]\nfolder=" + QFile::encodeName(saveTo.path()) + "\n"));
    const QString odd = QDir(settings).filePath(file);
    const QString fifo = configHome_->filePath("fifo");
    const QByteArray oddName = QFile::encodeName(odd);
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    if (kind == "fifo")
        QVERIFY(::mkfifo(oddName.constData(), 0600) == 0);
    if (kind == "link to fifo")
        QVERIFY(QFile::link(fifo, odd));
    if (kind == "folder")
        QVERIFY(QDir().mkpath(odd));
    if (kind == "link to folder")
        QVERIFY(QFile::link(saveTo.path(), odd));
    if (kind == "device" && (::geteuid() != 0 || ::mknod(oddName.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0))
        QSKIP("making a device (the null device's numbers) needs root");
    struct stat before {};
    QVERIFY(::lstat(oddName.constData(), &before) == 0);

    const FifoWatchdog watchdog(kind == "fifo" ? odd : fifo);
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    QString openedIn;
    saveInDialog(answerer, openedIn, "траектория.png", saveTo.path());
    saveChartAs(*w.canvas());
    QVERIFY(answerer.allAnswered());
    QVERIFY2(!watchdog.fired(), "waited on the FIFO");
    QCOMPARE(openedIn, ownFileOdd ? defaultFolder() : QDir(saveTo.path()).absolutePath());
    QVERIFY(contents(saveTo.filePath("траектория.png")).startsWith("\x89PNG"));
    struct stat after {};
    QVERIFY(::lstat(oddName.constData(), &after) == 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
}

// A settings file that is a link to a regular file, as dotfile managers make
// them, is read and written through the link: the dialog opens in the folder
// it names, and the link stays a link, its file holding the folder saved to.
void TestSaveEdges::linkedSettingsFileIsUsed_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("zarvelon.conf") << "zarvelon.conf";
    QTest::newRow("QtProject.conf") << "QtProject.conf";
}

void TestSaveEdges::linkedSettingsFileIsUsed()
{
    QFETCH(QString, file);
    QTemporaryDir first, second, dotfiles;
    QVERIFY(first.isValid() && second.isValid() && dotfiles.isValid());
    const QString settings = configHome_->filePath("zarvelon");
    QVERIFY(QDir().mkpath(settings));
    const QString kept = dotfiles.filePath(file);
    const QByteArray folderLine = "[save]\nfolder=" + QFile::encodeName(first.path()) + "\n";
    QVERIFY(writeFile(file == "zarvelon.conf" ? kept : QDir(settings).filePath("zarvelon.conf"), folderLine));
    if (file != "zarvelon.conf")
        QVERIFY(writeFile(kept, ""));
    QVERIFY(QFile::link(kept, QDir(settings).filePath(file)));
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    QString openedIn;
    saveInDialog(answerer, openedIn, "траектория.png", second.path());
    saveChartAs(*w.canvas());
    QVERIFY(answerer.allAnswered());
    QCOMPARE(openedIn, QDir(first.path()).absolutePath());
    QVERIFY(QFileInfo(QDir(settings).filePath(file)).isSymLink());
    const QByteArray written = contents(kept);
    if (file == "zarvelon.conf")
        QVERIFY2(written.contains(QFile::encodeName(second.path())), written.constData());
    else
        QVERIFY2(!written.isEmpty(), "the dialog's history was not written through the link");
}

// The folder last saved to, deleted since: the dialog opens where it would
// with no setting, not in a folder that is not there.
void TestSaveEdges::deletedLastFolderIsPassedOver()
{
    QString gone;
    {
        QTemporaryDir last;
        QVERIFY(last.isValid());
        gone = last.path();
        const QString settings = configHome_->filePath("zarvelon");
        QVERIFY(QDir().mkpath(settings));
        QVERIFY(writeFile(QDir(settings).filePath("zarvelon.conf"), "[save]\nfolder=" + QFile::encodeName(gone) + "\n"));
    }
    QVERIFY(!QFileInfo::exists(gone));
    QTemporaryDir saveTo;
    QVERIFY(saveTo.isValid());
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    QString openedIn;
    saveInDialog(answerer, openedIn, "траектория.png", saveTo.path());
    saveChartAs(*w.canvas());
    QVERIFY(answerer.allAnswered());
    QCOMPARE(openedIn, defaultFolder());
}

// With HOME unset or no folder, Qt's home is /; the dialog opens in the
// current folder instead, and a bare name is saved there.
void TestSaveEdges::withoutHomeTheDialogOpensInTheCurrentFolder_data()
{
    QTest::addColumn<QString>("home"); // FILE: a regular file; empty: unset
    QTest::newRow("HOME unset") << "";
    QTest::newRow("HOME a file") << "FILE";
    QTest::newRow("HOME missing") << "/nonexistent/home";
}

void TestSaveEdges::withoutHomeTheDialogOpensInTheCurrentFolder()
{
    QFETCH(QString, home);
    QTemporaryDir current;
    QVERIFY(current.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(writeFile(current.filePath("file"), OLD));
    if (home.isEmpty())
        qunsetenv("HOME");
    else
        qputenv("HOME", QFile::encodeName(home == "FILE" ? current.filePath("file") : home));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        QDir::setCurrent(oldCurrent);
    });
    QVERIFY(QDir::setCurrent(current.path()));
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    QString openedIn;
    // Not saved where it opens otherwise: that would be /.
    saveInDialog(answerer, openedIn, "bare.png", {}, QDir(current.path()).absolutePath());
    saveChartAs(*w.canvas());
    QVERIFY(answerer.allAnswered());
    QCOMPARE(openedIn, QDir(current.path()).absolutePath());
    QVERIFY(contents(current.filePath("bare.png")).startsWith("\x89PNG"));
}

QTEST_MAIN(TestSaveEdges)
#include "tst_save_edges.moc"
