// The table of the points of the plots since Clear, saved from the real window
// as CSV and as a workbook (what the workbook holds, the readers test reads).
#include <QtTest>
#include <QMessageBox>
#include <QTemporaryDir>

#include "chart/plot_list.h"
#include "progress/progress_policy.h"
#include "chart_export_support.h"
#include "testing/driven_clock.h"
#include "testing/modal_answerer.h"
#include "ui/chart_file.h"
#include "ui/form1.h"

class TestChartTable : public QObject {
    Q_OBJECT
    QTemporaryDir configHome;
private slots:
    void initTestCase() { startChartTests(configHome); }
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void tableOfThePlottedPoints();
    void workbookOfThePlottedPoints();
    void thinnedTableSaysSo();
    void cancelledTableLeavesTheOldFile_data();
    void cancelledTableLeavesTheOldFile();
    void noTableWithoutAPlot_data();
    void noTableWithoutAPlot();
};

// The example's table: the BOM, the header, one row a point from τ = 0 to the
// last point drawn (t = 1: τ just below 1), semicolons and decimal commas.
void TestChartTable::tableOfThePlottedPoints()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const QString path = folder.filePath("траектория.csv");
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Csv));
    const QByteArray bytes = contents(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 1 + 1000);
    QCOMPARE(rows[0], QString("№ графика;\"Время τ, с\";\"x, м\";\"y, м\";\"vx, м/с\";\"vy, м/с\";\"|v|, м/с\""));
    QCOMPARE(rows[1], QString("1;\"0,000\";0;0;\"8,66025403750255\";\"5,00000000059208\";10")); // V = 10 at 30°
    QVERIFY2(rows[1000].startsWith("1;\"0,999\";"), qPrintable(rows[1000]));
    QCOMPARE(rows[1000].count(';'), 6);
    QCOMPARE(entries(folder.path()), QStringList{"траектория.csv"});
}

// Written whole in place of the old file, its temporary files gone.
void TestChartTable::workbookOfThePlottedPoints()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("траектория.xlsx");
    QVERIFY(writeFile(path, "old"));
    Form1 w;
    w.show();
    plotExample(w);
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Xlsx));
    const QByteArray bytes = contents(path);
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));
    QCOMPARE(entries(folder.path()), QStringList{"траектория.xlsx"});
}

// A thinned CSV says so once saved; its header is the same as ever.
void TestChartTable::thinnedTableSaysSo()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    zarvelon::PlotEntry longPlot = zarvelon::plotsSinceClear().back();
    longPlot.points = 1'000'000;
    zarvelon::addPlot(longPlot);
    ModalAnswerer answerer;
    answerer.acknowledge();
    const QString path = folder.filePath("траектория.csv");
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Csv));
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.seen().at(0).title, FAILURE_TITLE);
    QCOMPARE(answerer.seen().at(0).text, QString("Точек больше, чем строк в таблице: в ней 1\u00A0000\u00A0000 строк из "
                                                 "1\u00A0001\u00A0000 точек всех построений, взятых через равные "
                                                 "промежутки; первая и последняя точки в таблице есть."));
    QVERIFY(contents(path).startsWith("\xEF\xBB\xBF№ графика;\"Время τ, с\";\"x, м\";"));
}

void TestChartTable::cancelledTableLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ChartFormat>("format");
    QTest::newRow("CSV") << "траектория.csv" << ChartFormat::Csv;
    QTest::newRow("workbook, written on a thread of its own") << "траектория.xlsx" << ChartFormat::Xlsx;
}

// A table of some reports, its progress shown at the first and cancelled at
// the next: the file that stood under the name is as it was, and nothing is
// left beside it.
void TestChartTable::cancelledTableLeavesTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(ChartFormat, format);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(name);
    QVERIFY(writeFile(path, "old"));
    Form1 w;
    w.show();
    plotExample(w);
    zarvelon::PlotEntry longPlot = zarvelon::plotsSinceClear().back();
    longPlot.points = 1'000'000;
    zarvelon::addPlot(longPlot);
    ModalAnswerer answerer;
    answerer.cancelProgress();
    const DrivenClock clock(zarvelon::PROGRESS_SHOW_AFTER_MS, [&answerer] { answerer.answerNow(); });
    QVERIFY(!saveChart(*w.canvas(), path, format));
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.seen().at(0).title, FAILURE_TITLE);
    QCOMPARE(answerer.seen().at(0).text, QString("Идёт запись таблицы точек…"));
    QCOMPARE(contents(path), QByteArray("old"));
    QCOMPARE(entries(folder.path()), QStringList{name});
}

void TestChartTable::noTableWithoutAPlot_data()
{
    QTest::addColumn<bool>("plottedAndCleared");
    QTest::addColumn<ChartFormat>("format");
    QTest::newRow("nothing plotted yet") << false << ChartFormat::Csv;
    QTest::newRow("plotted, then cleared") << true << ChartFormat::Csv;
    QTest::newRow("a workbook, nothing plotted yet") << false << ChartFormat::Xlsx;
}

void TestChartTable::noTableWithoutAPlot()
{
    QFETCH(bool, plottedAndCleared);
    QFETCH(ChartFormat, format);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    if (plottedAndCleared) {
        plotExample(w);
        click(w, "Command5");
    }
    ModalAnswerer answerer;
    answerer.acknowledge();
    QVERIFY(!saveChart(*w.canvas(), folder.filePath("траектория.csv"), format));
    QVERIFY(answerer.allAnswered());
    const SeenDialog& message = answerer.seen().at(0);
    QCOMPARE(message.title, FAILURE_TITLE);
    QCOMPARE(message.icon, int(QMessageBox::Warning));
    QCOMPARE(message.text, QString("Таблицу точек сохранить нельзя: график ещё не построен или очищен. "
                                   "Нажмите «построение графика» и сохраните снова."));
    QCOMPARE(entries(folder.path()), QStringList{});
}

QTEST_MAIN(TestChartTable)
#include "tst_chart_table.moc"
