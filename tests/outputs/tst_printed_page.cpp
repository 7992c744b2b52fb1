// The printed page's cut rule and its words, as both programs use them: a
// value too wide is cut at a character, never inside one, and says its full
// length in Russian; the scale line keeps a mark typed into an answer.
#include <QtTest>

#include "outputs/printed_page.h"

namespace {

// One point a byte: a character's width is its UTF-8 length.
double bytes(std::string_view text) { return double(text.size()); }

} // namespace

class TestPrintedPage : public QObject {
    Q_OBJECT
private slots:
    void lengthIsSaidInRussian_data();
    void lengthIsSaidInRussian();
    void cutKeepsWholeCharacters_data();
    void cutKeepsWholeCharacters();
    void scaleLineKeepsTypedMarks();
    void plotLinesFitTheirWidth_data();
    void plotLinesFitTheirWidth();
};

void TestPrintedPage::lengthIsSaidInRussian_data()
{
    QTest::addColumn<qulonglong>("count");
    QTest::addColumn<QString>("said");
    QTest::newRow("one") << 1ULL << "1 знак";
    QTest::newRow("two to four") << 3ULL << "3 знака";
    QTest::newRow("five") << 5ULL << "5 знаков";
    QTest::newRow("eleven to fourteen are many") << 11ULL << "11 знаков";
    QTest::newRow("twelve") << 12ULL << "12 знаков";
    QTest::newRow("twenty-one is one") << 21ULL << "21 знак";
    QTest::newRow("a hundred and eleven") << 111ULL << "111 знаков";
    QTest::newRow("thousands apart") << 1001ULL << "1\u00A0001 знак";
    QTest::newRow("a hundred thousand") << 100000ULL << "100\u00A0000 знаков";
    QTest::newRow("millions") << 32767000ULL << "32\u00A0767\u00A0000 знаков";
}

void TestPrintedPage::lengthIsSaidInRussian()
{
    QFETCH(qulonglong, count);
    QFETCH(QString, said);
    QCOMPARE(QString::fromStdString(zarvelon::page::charactersSaid(count)), said);
}

void TestPrintedPage::cutKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("shown");
    const QString digits(40, '1'), letters(30, QChar(0x436));
    QTest::newRow("fits as typed") << digits << 40.0 << digits;
    // The note "… (40 знаков)" is 21 bytes, the isolating marks around a cut
    // text 6: 4 digits fit beside them in 31.
    QTest::newRow("cut with its length") << digits << 31.0 << "1111… (40 знаков)";
    // Two letters are 4 bytes; a third would need 33: 32 would split it.
    QTest::newRow("Cyrillic cut between letters, counted as letters") << letters << 32.0 << "жж… (30 знаков)";
    QTest::newRow("no room: the note alone") << digits << 1.0 << "… (40 знаков)";
}

void TestPrintedPage::cutKeepsWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QString, shown);
    // Shown between the marks that isolate its direction, the note after them.
    const QString isolated = QString(QChar(0x2068)) + shown.section("…", 0, 0) + QChar(0x2069) +
                             (shown.contains("…") ? "…" + shown.section("…", 1) : QString());
    QCOMPARE(QString::fromStdString(zarvelon::page::cut(text.toStdString(), width, bytes)), isolated);
}

void TestPrintedPage::scaleLineKeepsTypedMarks()
{
    using zarvelon::page::scaleLine;
    QCOMPARE(QString::fromStdString(scaleLine("", "", "", "", 1000, bytes)), QString("Масштаб не задан."));
    QCOMPARE(QString::fromStdString(scaleLine("%2", "10", "%1", "1,5", 1000, bytes))
                 .remove(QChar(0x2068))
                 .remove(QChar(0x2069)),
             QString("Масштаб: по оси x — %2, по оси y — 10. Цена деления: по оси x — %1, по оси y — 1,5."));
}

// However long its inputs, a plot's line is no wider than the page's: each
// value is cut to its share, the short ones kept whole.
void TestPrintedPage::plotLinesFitTheirWidth_data()
{
    QTest::addColumn<QStringList>("typed"); // V, A, t, F, B, m
    QTest::addColumn<QString>("line");      // isolating marks left out
    const QString many(2000, '9');
    QTest::newRow("short, whole") << QStringList{"10", "30", "1", "2", "60", "1"}
                                  << "График 1: V = 10 м/с, A = 30 градус, t = 1 с, F = 2 Н, B = 60 градус, m = 1 кг";
    QTest::newRow("one long, cut to its share")
        << QStringList{many, "30", "1", "2", "60", "1"}
        << "График 1: V = 999999… (2\u00A0000 знаков) м/с, A = 30 градус, t = 1 с, F = 2 Н, B = 60 градус, m = 1 кг";
    QTest::newRow("a mark typed into a value, kept")
        << QStringList{"%2", "%1", "1", "2", "60", "1"}
        << "График 1: V = %2 м/с, A = %1 градус, t = 1 с, F = 2 Н, B = 60 градус, m = 1 кг";
}

void TestPrintedPage::plotLinesFitTheirWidth()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, line);
    zarvelon::PlotEntry plot;
    for (std::size_t i = 0; i < plot.typed.size(); ++i)
        plot.typed[i] = typed[qsizetype(i)].toStdString();
    // The line less its values is 93 bytes; 37 for each value, with the 6 of
    // its isolating marks: 6 digits beside the 25 of the note.
    constexpr double WIDTH = 93 + 6 * 37;
    const std::vector<std::string> lines = zarvelon::page::plotLines({plot}, WIDTH, bytes);
    QCOMPARE(lines.size(), std::size_t(1));
    QVERIFY(bytes(lines[0]) <= WIDTH);
    QCOMPARE(QString::fromStdString(lines[0]).remove(QChar(0x2068)).remove(QChar(0x2069)), line);
}

QTEST_APPLESS_MAIN(TestPrintedPage)
#include "tst_printed_page.moc"
