// What the tests of saving, the printed page and the table share: the real
// window with the worked example plotted, the file dialog answered as a user
// answers it, and the files read back.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/resource.h>

class Form1;
class ModalAnswerer;
class QAction;
class QLineEdit;
class QWidget;

inline const QString FAILURE_TITLE = "Сохранение графика";

// The settings go to a folder of their own, the program's name and Russian
// texts as the program sets them; for initTestCase.
void startChartTests(const QTemporaryDir& configHome);

void click(Form1& w, const char* button);

// Set scale 20 by 10 and the worked example's flight, plotted.
void plotExample(Form1& w);

// FIFOs and dangling links too.
QStringList entries(const QString& folder);

QByteArray contents(const QString& path);
// True once the file at path holds bytes alone.
bool writeFile(const QString& path, const QByteArray& bytes);

// Output of a poppler tool, or empty with a failure recorded.
QString runTool(const QString& tool, const QStringList& arguments);

QAction* actionNamed(Form1& w, const QString& text);

// The name field of a file dialog, as a user finds it: the field its label
// («Имя файла:») names; null for any other widget.
QLineEdit* nameFieldOf(QWidget* dialog);

// Answers the next file dialog as a user does: the folder, the offered name,
// the file type from its box when one is given, a name typed after that when
// one is given, then Save.
void answerSaveDialog(ModalAnswerer& answerer, const QString& folder, int filter = -1, const QString& retyped = {});

// Answers the next file dialog with a name typed into its name field.
void typeInSaveDialog(ModalAnswerer& answerer, const QString& folder, const QString& typed);

// A message box's text as the user reads it: the box may add zero-width
// spaces where a long path can break, and each path stands between the
// invisible marks that isolate its direction.
QString shownText(QString text);

// As root, the process acts as nobody (its rights on files, its quota) while
// this lives, so that a row about a permission can fail where the tests run
// as root; as a user, it stays that user.
class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
    // Why root could not become nobody (no CAP_SETUID), for QSKIP; else empty.
    QString unavailable() const { return why_; }

private:
    bool switched_ = false;
    QString why_;
};

// Gives a file or folder to the user Unprivileged becomes; true as a user.
bool giveToUnprivileged(const QString& path);

// A save that fails on writing: either a file size limit this process sets
// itself (writes past it fail, as on a full disk), or, as root, a small
// tmpfs filled up. Undone when it goes out of scope.
class FailingDisk {
public:
    enum Kind { SizeLimit, FullTmpfs };
    FailingDisk(Kind kind, const QString& folder);
    // Once the old files are in place: the disk is then made full.
    void fill();
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
    QString unavailable() const { return why_; }

private:
    Kind kind_;
    QString folder_;
    QString why_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit old_ {};
};
