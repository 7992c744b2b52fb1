// Printing the chart on a real printer from the real window: a CUPS queue
// of the test's own (print_queue.h), reached through Qt's print preview and
// print dialog as a user reaches it. The page gets there whole, with the
// options chosen in the dialog; Cancel at any moment of a heavy page's
// painting sends nothing; a queue that does not take the page is named in a
// message with its reason. The page is painted into a temporary file first,
// which goes whatever the end.
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>

#include "chart_export_support.h"
#include "print_queue.h"
#include "print_support.h"
#include "progress/progress_policy.h"
#include "testing/driven_clock.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/chart_page.h"
#include "ui/chart_print.h"
#include "ui/form1.h"

namespace {

// TMPDIR, where the program paints the page it sends, is a folder of the
// test's while this lives.
class TemporaryFolder {
public:
    TemporaryFolder() : old_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(dir_.path())); }
    ~TemporaryFolder() { qputenv("TMPDIR", old_); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

// What a user sets in Qt's print dialog once the queue is chosen there, or
// in the printer's properties, opened from it.
using Choice = std::function<void(QDialog&)>;

// The preview's printer button, then Qt's print dialog: the queue chosen in
// its list of printers, the rest as `choose` sets it, then the printer's
// properties as `properties` sets them (when it is given), then «Печать».
void printFromPreviewOnTheQueue(ModalAnswerer& answerer, Choice choose = {}, Choice properties = {})
{
    answerer.handle([](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
        if (!dialog)
            return false;
        for (QAction* action : dialog->findChildren<QAction*>())
            if (action->text() == "Печать")
                QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        return true;
    });
    auto printDialog = std::make_shared<QPointer<QPrintDialog>>();
    answerer.handle([choose, properties, printDialog](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        auto* printers = dialog ? dialog->findChild<QComboBox*>("printers") : nullptr;
        if (!printers)
            return false;
        printers->setCurrentIndex(printers->findText(PrintQueue::NAME));
        if (choose)
            choose(*dialog);
        *printDialog = dialog;
        if (properties)
            QMetaObject::invokeMethod(dialog->findChild<QPushButton*>("properties"), &QPushButton::click,
                                      Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        return true;
    });
    if (!properties)
        return;
    answerer.handle([properties, printDialog](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || !dialog->findChild<QSpinBox*>("jobPrioritySpinBox") || !*printDialog)
            return false;
        properties(*dialog);
        dialog->accept();
        QMetaObject::invokeMethod(printDialog->data(), &QDialog::accept, Qt::QueuedConnection);
        return true;
    });
}

// One of the printer's own options (its PPD's) in the properties: the box
// that offers `choice` set to it.
void pickPrinterOption(QDialog& properties, const QString& choice)
{
    for (QComboBox* box : properties.findChildren<QComboBox*>())
        if (const int index = box->findText(choice); index >= 0) {
            box->setCurrentIndex(index);
            return;
        }
    QTest::qFail(qPrintable("the printer's properties offer no " + choice), __FILE__, __LINE__);
}

// A pixel's ink has ink within two pixels of it in the other image: the
// same page drawn again by Ghostscript (its Type 3 glyphs) and by poppler.
// Some 3 000 pixels are inked at 40 dpi, the example's path some 250 of them.
bool inkAlike(const QImage& a, const QImage& b)
{
    const auto inked = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
    };
    const auto alone = [&](const QImage& one, const QImage& other) {
        qsizetype ink = 0, unmatched = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                if (!inked(one, x, y))
                    continue;
                ++ink;
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx)
                        near = inked(other, x + dx, y + dy);
                unmatched += !near;
            }
        if (ink > 1000 && unmatched * 25 < ink) // under 4 %
            return true;
        qWarning("%lld of %lld inked pixels without ink near them", qlonglong(unmatched), qlonglong(ink));
        return false;
    };
    return a.size() == b.size() && alone(a, b) && alone(b, a);
}

// The files this process has open in the folder, named or not: a file made
// without a name (O_TMPFILE) shows as "#… (deleted)".
QStringList openFilesIn(const QString& folder)
{
    QStringList open;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const QString target = QString::fromStdString(std::filesystem::read_symlink(fd.path(), error).string());
        if (target.startsWith(folder + '/'))
            open << target;
    }
    return open;
}

enum class Moment { AsItShows, HalfPainted, WrittenOut };

// The printout's progress (over the preview, the preview's own being over
// the window) at that moment of its page.
bool printoutAt(const QProgressDialog& progress, Moment moment)
{
    if (!qobject_cast<QPrintPreviewDialog*>(progress.parentWidget()))
        return false;
    switch (moment) {
    case Moment::AsItShows:
        return true;
    case Moment::HalfPainted:
        return progress.maximum() > 0 && progress.value() >= zarvelon::PROGRESS_STEPS / 2;
    case Moment::WrittenOut:
        return progress.maximum() == 0;
    }
    return false;
}

QProgressDialog* openProgress() { return qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()); }

// The dialog's widget of that name, as Qt's print dialog names them; a
// dialog without it fails the test.
template <typename W> void set(QWidget& dialog, const char* name, const std::function<void(W&)>& change)
{
    if (W* found = dialog.findChild<W*>(name))
        change(*found);
    else
        QTest::qFail(qPrintable(QString("the print dialog has no %1").arg(name)), __FILE__, __LINE__);
}

} // namespace

class TestPrinter : public QObject {
    Q_OBJECT
    QTemporaryDir configHome;
    std::unique_ptr<PrintQueue> queue;
private slots:
    void initTestCase();
    void cleanupTestCase() { queue.reset(); }
    void cleanup();
    void printoutReachesTheQueueWhole_data();
    void printoutReachesTheQueueWhole();
    void cancelAtAnyMomentSendsNothing_data();
    void cancelAtAnyMomentSendsNothing();
    void pageNotTakenIsSaid_data();
    void pageNotTakenIsSaid();
};

// Where the queue cannot be had, the test says why and stops. CI as root must
// have it; as a user no queue of cups-pdf's can be had at all, as with the
// other rows that need root.
void TestPrinter::initTestCase()
{
    startChartTests(configHome);
    queue = std::make_unique<PrintQueue>();
    if (queue->unavailable().isEmpty())
        return;
    if (qgetenv("CI") == "true" && ::geteuid() == 0)
        QFAIL(qPrintable("no print queue: " + queue->unavailable()));
    QSKIP(qPrintable(queue->unavailable()));
}

void TestPrinter::cleanup()
{
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    for (const QString& name : entries(queue->output()))
            QFile::remove(QDir(queue->output()).filePath(name));
}

// The example's page reaches the queue as one job with the options chosen in
// the dialog, and cups-pdf prints it as the page the program saves.
void TestPrinter::printoutReachesTheQueueWhole_data()
{
    QTest::addColumn<int>("copies"); // 0: as the dialog offers
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QString>("duplex"); // the dialog's button, or none
    QTest::addColumn<int>("priority");   // the job's, set in the printer's properties with grey scale; 0: neither
    QTest::newRow("as the dialog offers it") << 0 << false << QString() << 0;
    QTest::newRow("two copies collated") << 2 << true << QString() << 0;
    QTest::newRow("two copies uncollated, both sides bound on the long edge") << 2 << false << QString("duplexLong")
                                                                             << 0;
    QTest::newRow("both sides bound on the short edge, in grey, priority 80 from the printer's properties")
        << 0 << false << QString("duplexShort") << 80;
}

void TestPrinter::printoutReachesTheQueueWhole()
{
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QString, duplex);
    QFETCH(int, priority);
    const TemporaryFolder spool;
    const qsizetype earlier = queue->jobs().size();
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    const auto inGrey = [priority](QDialog& properties) {
        set<QSpinBox>(properties, "jobPrioritySpinBox", [priority](QSpinBox& box) { box.setValue(priority); });
        pickPrinterOption(properties, "Grayscale");
    };
    printFromPreviewOnTheQueue(
        answerer,
        [&](QDialog& dialog) {
            if (copies) {
                set<QSpinBox>(dialog, "copies", [copies](QSpinBox& box) { box.setValue(copies); });
                set<QCheckBox>(dialog, "collate", [collate](QCheckBox& box) { box.setChecked(collate); });
            }
            if (!duplex.isEmpty())
                set<QRadioButton>(dialog, qPrintable(duplex), [](QRadioButton& button) { button.setChecked(true); });
        },
        priority ? Choice(inGrey) : Choice());
    printChart(*w.canvas());
    QVERIFY(answerer.allAnswered());
    QCOMPARE(openFilesIn(spool.path()), QStringList());
    QCOMPARE(entries(spool.path()), QStringList());
    const QList<QueuedJob> jobs = queue->jobs().mid(earlier);
    QCOMPARE(jobs.size(), 1);
    const QueuedJob job = queue->finished(jobs.front().id);
    QCOMPARE(job.state, QString("completed"));
    const QMap<QString, QString> asked = job.attributes;
    QCOMPARE(asked.value("job-name"), chartDocumentName());
    QCOMPARE(asked.value("document-format"), QString("application/pdf"));
    QCOMPARE(asked.value("media"), QString("A4"));
    QCOMPARE(asked.value("orientation-requested"), QString("landscape"));
    QCOMPARE(asked.value("copies", "1"), QString::number(std::max(copies, 1)));
    if (copies > 1)
        QCOMPARE(asked.value("multiple-document-handling"),
                 collate ? QString("separate-documents-collated-copies") : QString("separate-documents-uncollated-copies"));
    QCOMPARE(asked.value("print-color-mode"), priority ? QString("monochrome") : QString("color"));
    QCOMPARE(asked.value("job-priority"), QString::number(priority ? priority : 50));
    const QString sides = duplex == "duplexLong"    ? "two-sided-long-edge"
                          : duplex == "duplexShort" ? "two-sided-short-edge"
                                                    : "one-sided";
    QCOMPARE(asked.value("sides"), sides);

    // cups-pdf's PDF, its sheet A4 upright and the page turned on it as a
    // landscape page is printed, is the page the program saves.
    const QStringList printed = entries(queue->output());
    QCOMPARE(printed.size(), 1);
    const QString own = QDir(spool.path()).filePath("own.pdf");
    QVERIFY(saveChart(*w.canvas(), own, ChartFormat::Pdf));
    const QImage sheet = QImage::fromData(rendered(QDir(queue->output()).filePath(printed.front())), "PGM");
    const QImage page = QImage::fromData(rendered(own), "PGM");
    QVERIFY(!sheet.isNull() && !page.isNull());
    QCOMPARE(sheet.width(), page.height());
    const QImage turned = sheet.transformed(QTransform().rotate(90));
    QVERIFY2(inkAlike(turned, page), "the printed sheet is not the page");
}

// Cancel (or Esc) as the printout's progress shows, with the page half
// painted, or while it is written out: no job is made, cups-pdf writes
// nothing, no message comes, and the page's temporary file, open in the
// test's temporary folder while it was painted, is gone. Each moment is reached by the bar the dialog shows,
// its clock driven.
void TestPrinter::cancelAtAnyMomentSendsNothing_data()
{
    QTest::addColumn<int>("moment");
    QTest::addColumn<bool>("esc"); // else «Отмена» is clicked
    QTest::newRow("as its progress shows") << int(Moment::AsItShows) << false;
    QTest::newRow("half painted") << int(Moment::HalfPainted) << false;
    QTest::newRow("while written out") << int(Moment::WrittenOut) << false;
    QTest::newRow("Esc half painted") << int(Moment::HalfPainted) << true;
}

void TestPrinter::cancelAtAnyMomentSendsNothing()
{
    QFETCH(int, moment);
    QFETCH(bool, esc);
    const TemporaryFolder spool;
    const qsizetype earlier = queue->jobs().size();
    Form1 w;
    w.show();
    fillRecord(w, HEAVY);
    ModalAnswerer answerer;
    letProgressBe(answerer); // the preview's image
    printFromPreviewOnTheQueue(answerer);
    letProgressBe(answerer); // the printout's
    bool cancelled = false;
    QStringList painting;
    {
        const DrivenClock clock(zarvelon::PROGRESS_SHOW_AFTER_MS, [&] {
            answerer.answerNow();
            QProgressDialog* progress = openProgress();
            if (cancelled || !progress || !printoutAt(*progress, Moment(moment)))
                return;
            cancelled = true;
            painting = openFilesIn(spool.path());
            if (esc)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                clickCancel(*progress);
        });
        printChart(*w.canvas());
    }
    QVERIFY(cancelled);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(painting.size(), 1);
    QCOMPARE(openFilesIn(spool.path()), QStringList());
    QCOMPARE(entries(spool.path()), QStringList());
    QCOMPARE(queue->jobs().size(), earlier);
    QCOMPARE(entries(queue->output()), QStringList());
}

// A queue that does not take the page is named in a message with CUPS's
// reason, and a page that cannot be written whole is not sent: no job is
// made and the temporary file goes. Each comes while the page is painted: the
// queue stops taking jobs or is removed, or the temporary folder fills up.
enum class Failure { Rejecting, Removed, FolderFull };

void TestPrinter::pageNotTakenIsSaid_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("reason"); // after the printer's name
    QTest::newRow("the queue stops taking jobs")
        << int(Failure::Rejecting) << QString("Destination \"%1\" is not accepting jobs.").arg(PrintQueue::NAME);
    QTest::newRow("the queue is removed") << int(Failure::Removed)
                                          << QString("The printer or class does not exist.");
    QTest::newRow("the temporary folder fills up")
        << int(Failure::FolderFull)
        << QString("страницу не удалось записать до конца во временной папке «%1» (File too large).");
}

void TestPrinter::pageNotTakenIsSaid()
{
    QFETCH(int, failure);
    QFETCH(QString, reason);
    const TemporaryFolder spool;
    Form1 w;
    w.show();
    fillRecord(w, HEAVY);
    ModalAnswerer answerer;
    letProgressBe(answerer);
    printFromPreviewOnTheQueue(answerer);
    letProgressBe(answerer);
    answerer.acknowledge();
    qsizetype earlier = -1; // the jobs there once it failed: a queue removed takes its own with it
    bool failed = false;
    {
        FailingDisk disk(FailingDisk::SizeLimit, spool.path());
        const DrivenClock clock(zarvelon::PROGRESS_SHOW_AFTER_MS, [&] {
            answerer.answerNow();
            QProgressDialog* progress = openProgress();
            if (failed || !progress || !printoutAt(*progress, Moment::AsItShows))
                return;
            failed = true;
            switch (Failure(failure)) {
            case Failure::Rejecting:
                QVERIFY(queue->run("cupsreject", {PrintQueue::NAME}));
                break;
            case Failure::Removed:
                QVERIFY(queue->run("lpadmin", {"-x", PrintQueue::NAME}));
                break;
            case Failure::FolderFull:
                disk.fill();
                break;
            }
            earlier = queue->jobs().size();
        });
        printChart(*w.canvas());
    }
    const qsizetype made = queue->jobs().size() - earlier;
    QVERIFY(Failure(failure) == Failure::Removed ? queue->add() : queue->run("cupsaccept", {PrintQueue::NAME}));
    QVERIFY(failed);
    QVERIFY(answerer.allAnswered());
    const SeenDialog& message = answerer.seen().back();
    QCOMPARE(message.title, QString("Печать графика"));
    const QString prefix = QString("Не удалось напечатать график на принтере «%1»: ").arg(PrintQueue::NAME);
    QCOMPARE(message.text, prefix + (Failure(failure) == Failure::FolderFull ? reason.arg(spool.path()) : reason));
    QCOMPARE(openFilesIn(spool.path()), QStringList());
    QCOMPARE(entries(spool.path()), QStringList());
    QCOMPARE(made, 0);
    QCOMPARE(entries(queue->output()), QStringList());
}

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
