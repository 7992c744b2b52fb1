/*
 * Lets a test use the window as a user would, from setting up the application and plotting one
 * example flight to answering the save dialog, and then look at the files that result. The helpers
 * that answer a dialog only register a handler with the ModalAnswerer, so they must be called
 * before the action that opens the dialog. Two classes make writing fail for real, through missing
 * rights or a full disk. They change the process or mount a file system and undo it in their
 * destructors, so their scope decides how long the failure lasts.
 */
#include "chart_export_support.h"

#include <QtTest>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

#include "app/identity.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/form1.h"

namespace {

// Typed as a user might: a comma, spaces, a field left empty.
const QStringList FLIGHT = {"10", "30", "", " 9,16 ", "1", "2", "60", "1", ""};
const QStringList SCALE = {"20", "10", "2", "1,5"};

} // namespace

void startChartTests(const QTemporaryDir& configHome)
{
    QVERIFY(configHome.isValid());
    // Has to come before anything reads the settings, so that they are looked up in the test's
    // folder; the caller keeps configHome alive for the whole run.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    identifyApplication();
    installRussianTranslation(*QCoreApplication::instance());
}

void click(Form1& w, const char* button) { QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton); }

void plotExample(Form1& w)
{
    for (int i = 0; i < FLIGHT.size(); ++i)
        w.field(i)->setText(FLIGHT[i]);
    // The answers are queued before the clicks, because a modal prompt keeps click() from
    // returning until it is closed.
    ModalAnswerer answerer;
    for (const QString& a : SCALE)
        answerer.answer(a);
    click(w, "Command6");
    click(w, "Command4");
    QVERIFY(answerer.allAnswered());
}

QStringList entries(const QString& folder)
{
    // Hidden and System matter: a temporary file left behind may start with a dot, and a dangling
    // link is listed only with System.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
}

QByteArray contents(const QString& path)
{
    // The result is empty both for a file that cannot be opened and for one with nothing in it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // After 30 seconds the tool may still be running, so it is ended and waited for before its
        // QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        qWarning("%s failed (scripts/install-deps test installs poppler-utils): %s", qPrintable(tool),
                 qPrintable(process.errorString()));
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QAction* actionNamed(Form1& w, const QString& text)
{
    for (QAction* a : w.canvas()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

QLineEdit* nameFieldOf(QWidget* dialog)
{
    // A null dialog gives null as well, so callers can pass the result of a failed cast.
    if (!qobject_cast<QFileDialog*>(dialog))
        return nullptr;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (auto* field = qobject_cast<QLineEdit*>(label->buddy()))
            return field;
    return nullptr;
}

void answerSaveDialog(ModalAnswerer& answerer, const QString& folder, int filter, const QString& retyped)
{
    answerer.handle([folder, filter, retyped](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* field = nameFieldOf(dialog);
        if (!field)
            return false;
        dialog->setDirectory(folder);
        // Into the name field, which has the focus (selectFile leaves a focused field alone).
        field->setText("траектория.png");
        if (filter >= 0) {
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            if (!types)
                return false;
            types->setCurrentIndex(filter);
            // Both signals a click in the box sends.
            emit types->activated(filter);
            emit types->textActivated(types->itemText(filter));
        }
        if (!retyped.isEmpty())
            field->setText(retyped);
        // Queued, so that the dialog closes only after this handler has returned; accepting a name
        // that exists can open a further modal question.
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        return true;
    });
}

// Strips the zero-width space and the marks of a bidirectional isolate, which are invisible but
// would make a comparison fail.
QString shownText(QString text) { return text.remove(QChar(0x200B)).remove(QChar(0x2068)).remove(QChar(0x2069)); }

void typeInSaveDialog(ModalAnswerer& answerer, const QString& folder, const QString& typed)
{
    answerer.handle([folder, typed](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = nameFieldOf(dialog);
        if (!name)
            return false;
        dialog->setDirectory(folder);
        name->setCompleter(nullptr); // its popup of names would stand in the way
        // Typed into the field that has the focus, as a user does: Qt
        // rewrites the field from the files it selects only when it has not.
        QApplication::setActiveWindow(dialog);
        name->setFocus();
        if (!name->hasFocus())
            return false;
        name->clear();
        name->insert(typed);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    });
}

namespace {
constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
} // namespace

Unprivileged::Unprivileged()
{
    if (::geteuid() != 0)
        return;
    // Group before user: once the user is no longer root, the group cannot be changed. Only the
    // effective ids change, so the destructor can take root back.
    if (::setegid(NOGROUP) != 0) {
        why_ = QString("root cannot act as nobody here: %1").arg(qt_error_string(errno));
    } else if (::seteuid(NOBODY) != 0) {
        why_ = QString("root cannot act as nobody here: %1").arg(qt_error_string(errno));
        if (::setegid(0) != 0)
            qFatal("cannot take root's group again");
    } else {
        switched_ = true;
    }
}

Unprivileged::~Unprivileged()
{
    // The reverse order: root has to be regained before the group can be set.
    if (switched_ && (::seteuid(0) != 0 || ::setegid(0) != 0))
        qFatal("cannot become root again");
}

bool giveToUnprivileged(const QString& path)
{
    // Call this before creating an Unprivileged: under one the effective user is not root, and
    // this returns true without changing the owner.
    return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), NOBODY, NOGROUP) == 0;
}

FailingDisk::FailingDisk(Kind kind, const QString& folder) : kind_(kind), folder_(folder)
{
    if (kind == SizeLimit)
        return;
    if (geteuid() != 0) {
        why_ = "mounting a tmpfs needs root";
        return;
    }
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0) {
        why_ = QString("cannot mount a tmpfs here: %1").arg(qt_error_string(errno));
        return;
    }
    mounted_ = true;
}

void FailingDisk::fill()
{
    if (kind_ == SizeLimit) {
        // Otherwise the signal would end the process at the limit; ignored, it leaves the write to
        // fail with an error.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        // Only the soft limit is lowered, so it can be raised again later.
        small.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        limited_ = true;
        return;
    }
    QFile filler(QDir(folder_).filePath(".filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    // Blocks first, then single bytes, until not one more fits.
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("x", 1) == 1) {
    }
}

FailingDisk::~FailingDisk()
{
    // The limit goes back before the signal does, or a long write in between would end the
    // process.
    if (limited_) {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    // A detaching unmount works even while a file there is open, and the filler goes with it.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}
