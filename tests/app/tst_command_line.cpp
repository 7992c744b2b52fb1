// The program's command line, run as a user runs it: a process with no
// display at all, so nothing here may need a window.
#include <QtTest>
#include <QProcess>

namespace {

// Also a marker: answersWithoutOpeningTheWindow() checks the rest of the usage just for rows whose
// out equals this text, so a row that expects the usage has to use this constant.
const QString USAGE_START = QStringLiteral("Использование: zarvelon");

// The first two variables would lead Qt to a real display, and QT_QPA_PLATFORM could choose a
// platform that needs none. With all three gone, the outcome does not depend on the session the
// tests run in.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    return env;
}

} // namespace

// Each test starts ZARVELON_EXE as a child process and judges it by its exit code and output. Qt
// Test pairs a test with its rows by name, the test's own plus _data, so the two must be renamed
// together.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutOpeningTheWindow_data();
    void answersWithoutOpeningTheWindow();
    void qtOptionsAloneOpenTheWindow();
    void qtStartFailureEndsWithOneLine_data();
    void qtStartFailureEndsWithOneLine();
};

void TestCommandLine::answersWithoutOpeningTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 0 where the program answered, 2 for a mistake in the arguments. Status 1 belongs to the
    // failures of Qt's start, tested further down.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // how stdout starts; empty: nothing
    // Given without the "zarvelon: " prefix, which the test puts in front.
    QTest::addColumn<QString>("err"); // what stderr holds; empty: nothing

    QTest::newRow("--help prints the usage") << QStringList{"--help"} << 0 << USAGE_START << "";
    QTest::newRow("-h prints the usage") << QStringList{"-h"} << 0 << USAGE_START << "";
    // The newline closes the expected text, so a version with anything after it fails although
    // only the start of stdout is compared.
    QTest::newRow("--version prints the name and version")
        << QStringList{"--version"} << 0 << QStringLiteral("Зарвелон " ZARVELON_VERSION "\n") << "";
    QTest::newRow("--help wins over a mistake after it") << QStringList{"--help", "--nonsense"} << 0 << USAGE_START
                                                         << "";
    // Covers options whose value is the next word, one with no value and one joined to its value
    // by "=". Were "xcb" not taken as the value of -platform, it would be a stray argument and the
    // status 2.
    QTest::newRow("Qt's options before --version are passed over")
        << QStringList{"-platform", "xcb", "-style", "fusion", "-reverse", "--style=windows", "--version"} << 0
        << QStringLiteral("Зарвелон " ZARVELON_VERSION "\n") << "";
    // Only the mistake is named: Qt's options before it were let through.
    QTest::newRow("-platformtheme takes its value with it")
        << QStringList{"-platformtheme", "gtk3", "-bogus"} << 2 << "" << QStringLiteral("неизвестный параметр «-bogus»");
    QTest::newRow("-style= is one word with its value")
        << QStringList{"-style=fusion", "-bogus"} << 2 << "" << QStringLiteral("неизвестный параметр «-bogus»");
    QTest::newRow("--help wins over --version before it") << QStringList{"--version", "--help"} << 0 << USAGE_START
                                                            << "";
    QTest::newRow("--help wins over --version after it") << QStringList{"-h", "--version"} << 0 << USAGE_START << "";
    QTest::newRow("an unknown long option is named")
        << QStringList{"--nonsense"} << 2 << "" << QStringLiteral("неизвестный параметр «--nonsense»");
    QTest::newRow("an unknown short option is named")
        << QStringList{"-x"} << 2 << "" << QStringLiteral("неизвестный параметр «-x»");
    QTest::newRow("a mistake among Qt's options names only the mistake")
        << QStringList{"-platform", "offscreen", "-bogus", "-reverse"} << 2 << ""
        << QStringLiteral("неизвестный параметр «-bogus»");
    QTest::newRow("a file name is refused") << QStringList{"путь.txt"} << 2 << ""
                                            << QStringLiteral("лишний аргумент «путь.txt»");
    // The "--" ends the options, so the --help behind it prints no usage and is refused like a
    // file name.
    QTest::newRow("after -- an option is an argument")
        << QStringList{"--", "--help"} << 2 << "" << QStringLiteral("лишний аргумент «--help»");
    // Echoed to a terminal: a raw ESC or BEL would drive it.
    QTest::newRow("control characters in an argument are escaped")
        << QStringList{"\x1b]0;TITLE\x07"} << 2 << "" << QStringLiteral("лишний аргумент «\\e]0;TITLE\\x07»");
    // DEL, 0x7f, lies above the other ASCII control characters, so a test for codes below 0x20
    // would miss it.
    QTest::newRow("control characters in an option are escaped")
        << QStringList{"--\x1b[31mred\x7f"} << 2 << "" << QStringLiteral("неизвестный параметр «--\\e[31mred\\x7f»");
    QTest::newRow("a Qt option with no value says so")
        << QStringList{"-style", "fusion", "-platform"} << 2 << "" << QStringLiteral("у параметра «-platform» нет значения");
    QTest::newRow("--version=3 is a mistake")
        << QStringList{"--version=3"} << 2 << "" << QStringLiteral("параметру «--version» значение не нужно: «--version=3»");
    // An empty value is still a value: the "=" alone makes the mistake.
    QTest::newRow("--help= is a mistake")
        << QStringList{"--help="} << 2 << "" << QStringLiteral("параметру «--help» значение не нужно: «--help=»");
    QTest::newRow("-h=1 is a mistake, whatever follows")
        << QStringList{"-h=1", "--version"} << 2 << "" << QStringLiteral("параметру «-h» значение не нужно: «-h=1»");
    // The echo keeps the first 80 characters and gives the full length, so the message stays short
    // whatever was passed.
    QTest::newRow("a huge argument is cut")
        << QStringList{QString(130000, 'x')} << 2 << ""
        << QStringLiteral("лишний аргумент «%1… (всего знаков: 130000)»").arg(QString(80, 'x'));
}

void TestCommandLine::answersWithoutOpeningTheWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(ZARVELON_EXE, arguments);
    // A program that opened its window instead would keep running, and fails here after 20
    // seconds.
    QVERIFY(program.waitForFinished(20000));
    const QString stdoutText = QString::fromUtf8(program.readAllStandardOutput());
    const QString stderrText = QString::fromUtf8(program.readAllStandardError());

    // Checked first, since the exit code means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    // Every text starts with an empty one, so startsWith() alone would let unexpected output pass
    // in the rows that expect none.
    if (out.isEmpty())
        QVERIFY2(stdoutText.isEmpty(), qPrintable(stdoutText));
    else
        QVERIFY2(stdoutText.startsWith(out), qPrintable(stdoutText));
    if (err.isEmpty()) {
        QVERIFY2(stderrText.isEmpty(), qPrintable(stderrText));
    } else {
        QVERIFY2(stderrText.startsWith("zarvelon: " + err), qPrintable(stderrText));
        QVERIFY2(stderrText.contains("zarvelon --help"), qPrintable(stderrText));
    }
    if (out == USAGE_START) {
        // The usage names both options and where the guide is.
        for (const char* said : {"--help", "--version", "F1", "man zarvelon"})
            QVERIFY2(stdoutText.contains(QLatin1String(said)), said);
    }
}

// Qt's own options are no mistake: with them alone the window opens and the
// program keeps running until it is closed. Qt's own log of its painting
// tells when the window has been drawn.
void TestCommandLine::qtOptionsAloneOpenTheWindow()
{
    QProcess program;
    QProcessEnvironment env = withoutDisplay();
    // Qt's log goes to stderr by default; the merged channels below bring it into the one stream
    // that the loop reads.
    env.insert("QT_LOGGING_RULES", "qt.widgets.painting=true");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(ZARVELON_EXE, {"-platform", "offscreen", "-style", "fusion", "-reverse"});
    QVERIFY(program.waitForStarted());
    // Qt's line for the window drawn into its backing store.
    const QByteArray windowDrawn = "name=\"Form1\") at QPoint";
    QByteArray said;
    // The text is searched as a whole after each read, because the marker may arrive split between
    // two. The loop also ends when the process exits or stays silent for 20 seconds, so the marker
    // is checked again below.
    while (!said.contains(windowDrawn) && program.waitForReadyRead(20000))
        said += program.readAll();
    // Taken before kill(), after which it would be false in any case. The checks wait until the
    // process is gone, so a failed one leaves nothing running.
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    QVERIFY2(said.contains(windowDrawn), said.right(2000).constData());
    QVERIFY(running);
}

// Where Qt cannot start, its fatal error would abort the program (SIGABRT, a
// core): instead one line in Russian names the cause, and the status is 1.
void TestCommandLine::qtStartFailureEndsWithOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("cause");
    // The expected text stops before the list of platforms, which depends on the Qt installed.
    QTest::newRow("an unknown platform") << QStringList{"-platform", "nonsense"}
                                         << QStringLiteral("платформы Qt «nonsense» нет, есть: ");
    // No arguments are needed: withoutDisplay() alone brings this failure about.
    QTest::newRow("no display") << QStringList() << QStringLiteral("окно открыть негде: не задан дисплей");
    // Qt's own reason, longer than an echoed argument may be, is never cut.
    QTest::newRow("an empty platform")
        << QStringList{"-platform", ""}
        << QStringLiteral("Qt не удалось запуститься: This application failed to start because no Qt platform plugin "
                          "could be initialized. Reinstalling the application may fix this problem.\n");
    QTest::newRow("a display that cannot be opened")
        << QStringList{"-platform", "xcb", "-display", ":4097"}
        << QStringLiteral("не удалось подключиться к дисплею «:4097»");
}

void TestCommandLine::qtStartFailureEndsWithOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, cause);
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(ZARVELON_EXE, arguments);
    QVERIFY(program.waitForFinished(20000));
    const QString stderrText = QString::fromUtf8(program.readAllStandardError());
    // An abort by signal would be reported as CrashExit, so this line is what catches Qt's fatal
    // error getting through.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(stderrText.startsWith("zarvelon: " + cause), qPrintable(stderrText));
    // One newline, and that at the very end, means exactly one line: Qt's own messages beside it
    // would fail the test.
    QVERIFY2(stderrText.endsWith('\n') && stderrText.count('\n') == 1, qPrintable(stderrText));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

// Runs the tests under a QCoreApplication, so the test program needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
