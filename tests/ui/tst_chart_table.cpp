// The table of the last plot's points, saved from the real window as CSV.
#include <QtTest>
#include <QMessageBox>
#include <QTemporaryDir>

#include "chart_export_support.h"
#include "testing/modal_answerer.h"
#include "ui/chart_export.h"
#include "ui/form1.h"

class TestChartTable : public QObject {
    Q_OBJECT
    QTemporaryDir configHome;
private slots:
    void initTestCase() { startChartTests(configHome); }
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void tableOfThePlottedPoints();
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
    QVERIFY(saveChart(w, path, ChartFormat::Csv));
    const QByteArray bytes = contents(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 1 + 1000);
    QCOMPARE(rows[0], QString("Время τ, с;x, м;y, м"));
    QCOMPARE(rows[1], QString("0;0;0"));
    QVERIFY2(rows[1000].startsWith("0,999;") || rows[1000].startsWith("0,99900000000"), qPrintable(rows[1000]));
    QCOMPARE(rows[1000].count(';'), 2);
    QCOMPARE(entries(folder.path()), QStringList{"траектория.csv"});
}

void TestChartTable::noTableWithoutAPlot_data()
{
    QTest::addColumn<bool>("plottedAndCleared");
    QTest::newRow("nothing plotted yet") << false;
    QTest::newRow("plotted, then cleared") << true;
}

void TestChartTable::noTableWithoutAPlot()
{
    QFETCH(bool, plottedAndCleared);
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
    QVERIFY(!saveChart(w, folder.filePath("траектория.csv"), ChartFormat::Csv));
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
