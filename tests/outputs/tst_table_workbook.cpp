// The table of points as a workbook, as libxlsxwriter writes it: whole, with
// a second sheet when thinned; stopped, nothing; and a failure told, with
// no temporary file left behind. What the cells hold is read back by the
// real readers (tests/readers/).
#include <QtTest>
#include <cmath>

#include "chart/plot_list.h"
#include "outputs/table_rows.h"
#include "outputs/table_workbook.h"

using zarvelon::WorkbookResult;

namespace {

// V = 10 at 45°, m = 1, as Plot keeps it with this many points.
std::vector<zarvelon::PlotEntry> plotOf(std::uint64_t points)
{
    zarvelon::PlotEntry plot;
    plot.inputs.V = 10;
    plot.inputs.A = 45;
    plot.inputs.m = 1;
    plot.points = points;
    return {plot};
}

// A file that can't be opened reads as empty, which then fails the check of the zip signature.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The writer goes on while its progress callback returns true; false stops it.
const auto ANY_PROGRESS = [](double) { return true; };

} // namespace

class TestTableWorkbook : public QObject {
    Q_OBJECT
private slots:
    void wholeWorkbook_data();
    void wholeWorkbook();
    void stoppedWritesNothing_data();
    void stoppedWritesNothing();
    void failureIsTold_data();
    void failureIsTold();
};

void TestTableWorkbook::wholeWorkbook_data()
{
    QTest::addColumn<qulonglong>("points");
    QTest::addColumn<bool>("noteSheet");
    QTest::newRow("every point a row: one sheet") << 2000ULL << false;
    // One point over the limit is the shortest flight that gets thinned. The cast keeps the
    // value's type the same as the column's, which QTest checks as the row is filled.
    QTest::newRow("thinned: the note on a second sheet") << qulonglong(zarvelon::MAX_TABLE_ROWS + 1) << true;
}

// A zip of the workbook's parts, each named in it as plain text.
void TestTableWorkbook::wholeWorkbook()
{
    QFETCH(qulonglong, points);
    QFETCH(bool, noteSheet);
    // Two folders, so that a temporary file left in scratch can't be mistaken for the workbook.
    // The name is not ASCII, which also tries the path's way through UTF-8.
    QTemporaryDir folder, scratch;
    const QString path = folder.filePath("траектория.xlsx");
    std::vector<double> reports;
    const WorkbookResult result = zarvelon::writeTableWorkbook(
        path.toStdString(), plotOf(points), scratch.path().toStdString(), [&reports](double fraction) {
            reports.push_back(fraction);
            return true;
        });
    QCOMPARE(int(result.outcome), int(WorkbookResult::Outcome::Written));
    const QByteArray workbook = contents(path);
    // The signature of a zip's first local file header.
    QVERIFY(workbook.startsWith("PK\x03\x04"));
    QVERIFY(workbook.contains("xl/worksheets/sheet1.xml"));
    QCOMPARE(workbook.contains("xl/worksheets/sheet2.xml"), noteSheet);
    // NaN is the report for work with no fraction to tell. The emptiness check comes first, as
    // back() needs an element.
    QVERIFY(!reports.empty() && std::isnan(reports.back())); // busy while packed
    // The fractions must not go backwards. The closing NaN is left out, having no place in an
    // order.
    QVERIFY(std::is_sorted(reports.begin(), reports.end() - 1));
    // Hidden entries are listed too, or a temporary file with a leading dot would go unseen.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestTableWorkbook::stoppedWritesNothing_data()
{
    QTest::addColumn<bool>("whilePacked");
    QTest::newRow("stopped among the rows") << false;
    QTest::newRow("stopped as it is to be packed") << true;
}

void TestTableWorkbook::stoppedWritesNothing()
{
    QFETCH(bool, whilePacked);
    QTemporaryDir folder, scratch;
    const QString path = folder.filePath("траектория.xlsx");
    int reports = 0;
    const WorkbookResult result = zarvelon::writeTableWorkbook(
        path.toStdString(), plotOf(200'000), scratch.path().toStdString(), [whilePacked, &reports](double fraction) {
            ++reports;
            // Stopping while packed means agreeing to every fraction and refusing the NaN that
            // announces the packing; otherwise the very first report is refused.
            return whilePacked ? !std::isnan(fraction) : false;
        });
    QCOMPARE(int(result.outcome), int(WorkbookResult::Outcome::Cancelled));
    if (!whilePacked)
        QCOMPARE(reports, 1); // the walk ends at the report that said stop
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestTableWorkbook::failureIsTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    // The test makes "folder" but not "missing", so opening the first path fails with ENOENT,
    // while the second names an existing directory and gives EISDIR.
    QTest::newRow("the file's folder is not there") << "missing/траектория.xlsx" << ENOENT;
    QTest::newRow("a folder under the name") << "folder" << EISDIR;
}

void TestTableWorkbook::failureIsTold()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("folder"));
    // The temporary files go to the same folder as the output here, so one listing shows a
    // leftover of either kind.
    const WorkbookResult result = zarvelon::writeTableWorkbook(folder.filePath(name).toStdString(), plotOf(100),
                                                               folder.path().toStdString(), ANY_PROGRESS);
    QCOMPARE(int(result.outcome), int(WorkbookResult::Outcome::Failed));
    QCOMPARE(result.error, error);
    // Just the directory made above may remain.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"folder"});
    // The directory whose name was asked for must also stay as it was, with nothing written into
    // it.
    QCOMPARE(QDir(folder.filePath("folder")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestTableWorkbook)
#include "tst_table_workbook.moc"
