// A session ended by a signal during a long save: the save ends as Cancel
// ends it, its temporary file goes, and the program ends at once, by the
// signal. Each row runs the real window in a process of its own (this test,
// started again for that row), for a signal is taken once in a program's life.
#include <QtTest>
#include <QTemporaryDir>
#include <csignal>

#include "chart/plot_list.h"
#include "chart_export_support.h"
#include "progress/progress_policy.h"
#include "testing/driven_clock.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/form1.h"
#include "ui/session_end.h"

namespace {

const char CHILD[] = "ZARVELON_SESSION_FOLDER"; // set for the process that is signalled
const QByteArray OLD_BYTES = "an old file, to be kept byte for byte\n";

enum class Work { Nothing, Table, Page };

// In the signalled process: the window, the work under way, the signal raised
// at the work's first progress report (nothing under way: once the window
// waits for events), then the event loop, which the signal alone ends.
void runUntilSignalled(Work work, int signal, const QString& folder)
{
    endSessionOnSignals();
    Form1 w;
    w.show();
    if (work != Work::Nothing)
        plotExample(w);
    if (work == Work::Table) {
        zarvelon::PlotEntry longPlot = zarvelon::plotsSinceClear().back();
        longPlot.points = 20'000'000'000; // a table of a million rows, thinned
        zarvelon::addPlot(longPlot);
    }
    int reads = 0;
    const DrivenClock clock(zarvelon::PROGRESS_SHOW_AFTER_MS, [&reads, signal] {
        if (++reads == 2)
            std::raise(signal);
    });
    QTimer::singleShot(0, &w, [&] {
        if (work == Work::Nothing)
            std::raise(signal);
        else
            saveChart(*w.canvas(), QDir(folder).filePath(work == Work::Table ? "old.csv" : "old.pdf"),
                      work == Work::Table ? ChartFormat::Csv : ChartFormat::Pdf);
    });
    QCoreApplication::exec();
    endBySessionSignal();
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT
    QTemporaryDir configHome;
private slots:
    void initTestCase() { startChartTests(configHome); }
    void signalEndsTheWorkAtOnce_data();
    void signalEndsTheWorkAtOnce();
};

void TestSessionEnd::signalEndsTheWorkAtOnce_data()
{
    QTest::addColumn<int>("work");
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM, a long table being saved") << int(Work::Table) << SIGTERM;
    QTest::newRow("SIGINT, a page being saved") << int(Work::Page) << SIGINT;
    QTest::newRow("SIGHUP, a page being saved") << int(Work::Page) << SIGHUP;
    QTest::newRow("SIGTERM, nothing under way") << int(Work::Nothing) << SIGTERM;
}

void TestSessionEnd::signalEndsTheWorkAtOnce()
{
    QFETCH(int, work);
    QFETCH(int, signal);
    if (qEnvironmentVariableIsSet(CHILD)) {
        runUntilSignalled(Work(work), signal, qEnvironmentVariable(CHILD));
        QFAIL("the signal did not end the program");
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* old : {"old.csv", "old.pdf"})
        QVERIFY(writeFile(folder.filePath(old), OLD_BYTES));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(CHILD, folder.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"-nocrashhandler", QString("signalEndsTheWorkAtOnce:%1").arg(QTest::currentDataTag())});
    // Minutes before this fails: the work itself ends far sooner either way.
    QVERIFY(child.waitForFinished(120000));
    QVERIFY2(child.exitStatus() == QProcess::CrashExit && child.exitCode() == signal,
             qPrintable(QString("ended with status %1 (%2):\n%3")
                            .arg(child.exitCode())
                            .arg(child.exitStatus() == QProcess::CrashExit ? "a signal" : "an exit")
                            .arg(QString::fromLocal8Bit(child.readAll()))));
    QCOMPARE(entries(folder.path()), (QStringList{"old.csv", "old.pdf"}));
    QCOMPARE(contents(folder.filePath("old.csv")), OLD_BYTES);
    QCOMPARE(contents(folder.filePath("old.pdf")), OLD_BYTES);
}

QTEST_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
