// The printed page, from the real window: saved as a PDF or printed into
// one, read back with poppler's tools (the preview and printing itself:
// tst_chart_print).
#include <QtTest>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include "chart_export_support.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/chart_page.h"
#include "ui/form1.h"

class TestChartPage : public QObject {
    Q_OBJECT
    QTemporaryDir configHome;
private slots:
    void initTestCase() { startChartTests(configHome); }
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void pageKeepsItsLayoutWhateverTheFields_data();
    void pageKeepsItsLayoutWhateverTheFields();
    void pageHoldsTheValuesAndTheChart_data();
    void pageHoldsTheValuesAndTheChart();
    void pageShowsTheFieldsInOrderAsTyped();
    void pageListsEachPlotSinceClear_data();
    void pageListsEachPlotSinceClear();
    void printedPathIsSmoothAt300Dpi();
    void printedLabelsStandWhereTheCanvasPutsThem();
    void chartTooLargeToRecordPrintsTheScreenImage();
};

// However long the fields and the scale's answers, the page keeps its nine
// rows, its scale line and its chart at the size it has with short values;
// a value cut short says its full length.
void TestChartPage::pageKeepsItsLayoutWhateverTheFields_data()
{
    QTest::addColumn<QStringList>("fields"); // empty: as plotted
    QTest::addColumn<QStringList>("scale");  // empty: as answered
    QTest::addColumn<QString>("note");       // said for a cut value
    const QString digits = QString("8").repeated(10000);
    QTest::newRow("10 000 digits in V") << QStringList{digits} << QStringList() << "(10 000 знаков)";
    // The count's word as Russian has it: 11 to 14 differ from 1 to 4.
    for (const auto& [count, note] : {std::pair{1011, "(1 011 знаков)"}, std::pair{1012, "(1 012 знаков)"},
                                      std::pair{1022, "(1 022 знака)"}, std::pair{1111, "(1 111 знаков)"}})
        QTest::newRow(qPrintable(QString("%1 digits in V").arg(count)))
            << QStringList{QString("8").repeated(count)} << QStringList() << QString(note);
    QStringList wide;
    for (int i = 0; i < 9; ++i)
        wide << QString(i % 2 ? "W" : "Ж").repeated(1001 + i);
    QTest::newRow("every field long, wide letters") << wide << QStringList() << "(1 001 знак)";
    QTest::newRow("spaces and long answers") << QStringList(9, QString("1 ").repeated(3000))
                                             << QStringList(4, QString("9").repeated(5000)) << "(5 000 знаков)";
    // Isolated, the override turns only the value's own digits, not the note after it.
    QTest::newRow("an unclosed right-to-left override")
        << QStringList{QChar(0x202E) + QString("12").repeated(16383)} << QStringList() << "(32 767 знаков)";
}

void TestChartPage::pageKeepsItsLayoutWhateverTheFields()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, scale);
    QFETCH(QString, note);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const auto paint = [&](const ChartPage& page, const QString& path) {
        QPdfWriter pdf(path);
        pdf.setPageLayout(chartPageLayout());
        return paintChartPage(pdf, page);
    };
    const ChartPage plain = chartPageOf(*w.canvas());
    QVERIFY(paint(plain, folder.filePath("plain.pdf")));
    ChartPage page = plain;
    for (int i = 0; i < fields.size(); ++i)
        page.fields[std::size_t(i)].text = fields[i];
    if (!scale.isEmpty())
        page.scale = {scale[0].toStdString(), scale[1].toStdString(), scale[2].toStdString(), scale[3].toStdString()};
    const QString path = folder.filePath("long.pdf");
    QVERIFY(paint(page, path));

    QVERIFY(runTool("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = runTool("pdftotext", {"-layout", path, "-"}).replace(QChar(0xA0), ' ');
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    // Three rows of three fields, each on one line with its caption and unit.
    const QStringList rows = {"^V .*м/с.*S .*м.*B .*градус", "^A .*градус.*t .*с.*m .*кг", "^h .*м.*F .*Н.*C .*градус"};
    const auto lineMatching = [&lines](const QRegularExpression& pattern) {
        return std::any_of(lines.begin(), lines.end(),
                           [&pattern](const QString& line) { return line.simplified().contains(pattern); });
    };
    for (const QString& row : rows)
        QVERIFY2(lineMatching(QRegularExpression(row)), qPrintable(row + " not in:\n" + text.left(3000)));
    QVERIFY2(lineMatching(QRegularExpression("^Масштаб: по оси x — .* по оси y — ")), qPrintable(text.left(3000)));
    QVERIFY2(lineMatching(QRegularExpression("Цена деления: по оси x — .* по оси y — .*\\.$")), qPrintable(text.left(3000)));
    QVERIFY2(text.contains("… " + note), qPrintable(text.left(2000)));
    // The chart as large as on the page with short values: a narrower chart
    // stands centred, so its labels at the left and right ends would move in.
    const auto labelLeft = [](const QString& pdf, const QString& word) {
        const QRegularExpression box("<word xMin=\"([0-9.]+)\"[^>]*>" + QRegularExpression::escape(word) + "</word>");
        const QRegularExpressionMatch m = box.match(runTool("pdftotext", {"-bbox", pdf, "-"}));
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    for (const QString label : {"4.5", "18"}) {
        const double plainAt = labelLeft(folder.filePath("plain.pdf"), label), longAt = labelLeft(path, label);
        QVERIFY2(plainAt > 0 && std::abs(longAt - plainAt) < 0.5,
                 qPrintable(QString("label %1 at %2 pt, with short values at %3 pt").arg(label).arg(longAt).arg(plainAt)));
    }
}

// The saved PDF and the page printed into a file: one A4
// landscape page with the heading, the nine fields as typed, the scale as
// answered and the chart, drawn for the page rather than placed as an image.
void TestChartPage::pageHoldsTheValuesAndTheChart_data()
{
    QTest::addColumn<bool>("printed");
    QTest::newRow("saved as PDF") << false;
    QTest::newRow("printed to a PDF file") << true;
}

void TestChartPage::pageHoldsTheValuesAndTheChart()
{
    QFETCH(bool, printed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const QString path = folder.filePath("траектория.pdf");
    if (printed) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(chartPageLayout());
        QVERIFY(printToFile(chartPageOf(*w.canvas()), printer, &w, "Печать графика"));
    } else {
        QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Pdf));
    }

    const QString info = runTool("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY2(info.contains("Page size:       842 x 595 pts (A4)"), qPrintable(info)); // landscape
    const QString text = runTool("pdftotext", {"-layout", path, "-"}).simplified();
    QVERIFY2(text.contains("Зарвелон"), qPrintable(text));
    QVERIFY2(text.contains(QDate::currentDate().toString("dd.MM.yyyy")), qPrintable(text));
    // Each field beside its caption and unit; an empty one shows nothing between them.
    for (const QString& row : QStringList{"V 10 м/с", "A 30 градус", "h м", "S 9,16 м", "t 1 с", "F 2 Н", "B 60 градус", "m 1 кг",
                               "C градус"})
        QVERIFY2(text.contains(row), qPrintable(row + " not in: " + text));
    QVERIFY2(text.contains("Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1,5."),
             qPrintable(text));
    // The chart is drawn for the page, not placed as the screen's image: no
    // image at all (it used to be the canvas's pixels, enlarged), and the
    // tick labels are text.
    const QStringList images = runTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 2); // the two heading lines only
    for (const QString label : {"18", "7.5", "4.5"})
        QVERIFY2(text.contains(label), qPrintable(label + " not in: " + text));
    QVERIFY2(!text.contains("разрешением экрана"), qPrintable(text));
}

// The page's fields in three rows, as the window's columns read across (V S
// B, A t m, h F C), each text as typed: markup in a field is printed, not obeyed.
void TestChartPage::pageShowsTheFieldsInOrderAsTyped()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    w.field(2)->setText("<b>1</b>");
    w.field(8)->setText("&amp; 5");
    const QString path = folder.filePath("траектория.pdf");
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Pdf));
    const QStringList lines = runTool("pdftotext", {"-layout", path, "-"}).split('\n');
    const QStringList rows{"V 10 м/с S 9,16 м B 60 градус", "A 30 градус t 1 с m 1 кг", "h <b>1</b> м F 2 Н C &amp; 5 градус"};
    int found = 0;
    for (const QString& line : lines)
        if (found < rows.size() && line.simplified() == rows[found])
            ++found;
    QVERIFY2(found == rows.size(), qPrintable(QString("row %1 not found in order in:\n").arg(found) + lines.join('\n')));
}

// Each plot since Clear on its own line, numbered as in the table, its six
// inputs as they were typed for it, beside the fields as they are now; a
// long list gives the last plots and how many came before them, and the page
// stays one page.
void TestChartPage::pageListsEachPlotSinceClear_data()
{
    QTest::addColumn<QStringList>("laterV"); // V typed for each plot after the worked example's
    QTest::addColumn<QStringList>("listed"); // the list's lines, in order
    QTest::addColumn<QStringList>("absent");
    const QString rest = ", A = 30 градус, t = 1 с, F = 2 Н, B = 60 градус, m = 1 кг";
    QTest::newRow("one plot") << QStringList() << QStringList{"График 1: V = 10 м/с" + rest}
                              << QStringList{"График 2:", "и ещё"};
    QTest::newRow("two, the second typed with spaces and an exponent")
        << QStringList{" 1,2e1 "} << QStringList{"График 1: V = 10 м/с" + rest, "График 2: V = 1,2e1 м/с" + rest}
        << QStringList{"и ещё"};
    QTest::newRow("six, as many as the list holds")
        << QStringList{"11", "12", "13", "14", "15"} << QStringList{"График 1: V = 10 м/с" + rest, "График 6: V = 15 м/с" + rest}
        << QStringList{"и ещё"};
    QTest::newRow("eight: the last five, and how many before them")
        << QStringList{"11", "12", "13", "14", "15", "16", "17"}
        << QStringList{"График 4: V = 13 м/с" + rest, "График 8: V = 17 м/с" + rest, "и ещё 3"}
        << QStringList{"График 3:", "V = 12 м/с"};
}

void TestChartPage::pageListsEachPlotSinceClear()
{
    QFETCH(QStringList, laterV);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, absent);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    for (const QString& v : laterV) {
        w.field(0)->setText(v);
        click(w, "Command4");
    }
    w.field(0)->setText("99"); // typed since, not plotted
    const QString path = folder.filePath("траектория.pdf");
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Pdf));
    QVERIFY(runTool("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = runTool("pdftotext", {"-layout", path, "-"}).replace(QChar(0xA0), ' ');
    QStringList lines;
    for (const QString& line : text.split('\n'))
        lines << line.simplified();
    QVERIFY2(lines.contains("V 99 м/с S 9,16 м B 60 градус"), qPrintable(text.left(3000)));
    qsizetype at = 0;
    for (const QString& line : listed) {
        at = lines.indexOf(line, at);
        QVERIFY2(at >= 0, qPrintable(line + " not in order in:\n" + text.left(3000)));
    }
    for (const QString& word : absent)
        QVERIFY2(!text.contains(word), qPrintable(word + " in:\n" + text.left(3000)));
}

// The page rendered at 300 dpi, as a printer would get it: the path is
// smooth, where the screen image enlarged made it a staircase of one canvas
// pixel (some 4.6 dots at 300 dpi) a step.
void TestChartPage::printedPathIsSmoothAt300Dpi()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const QString path = folder.filePath("траектория.pdf");
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Pdf));
    runTool("pdftoppm", {"-r", "300", "-gray", "-singlefile", path, folder.filePath("page")});
    const QImage page(folder.filePath("page.pgm"));
    QVERIFY(!page.isNull());
    auto ink = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 50; }; // black, not the grey frame
    // The axes: the row and the column with the most ink.
    int axisRow = 0, axisColumn = 0, best = 0;
    for (int y = 0; y < page.height(); ++y) {
        int n = 0;
        for (int x = 0; x < page.width(); ++x)
            n += ink(x, y);
        if (n > best)
            best = n, axisRow = y;
    }
    best = 0;
    for (int x = 0; x < page.width(); ++x) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            n += ink(x, y);
        if (n > best)
            best = n, axisColumn = x;
    }
    int chartTop = axisRow; // where the y axis ends
    while (chartTop > 0 && ink(axisColumn, chartTop - 1))
        --chartTop;
    // The top edge of the path, column by column, clear of the y labels and the ticks.
    int previous = -1, largestStep = 0;
    for (int x = axisColumn + 150; x < axisColumn + 1000; ++x) {
        int y = chartTop + 5;
        while (y < axisRow - 25 && !ink(x, y))
            ++y;
        QVERIFY2(y < axisRow - 25, qPrintable(QString("no path in column %1").arg(x)));
        if (previous >= 0)
            largestStep = std::max(largestStep, std::abs(y - previous));
        previous = y;
    }
    QVERIFY2(largestStep <= 2, qPrintable(QString("the path steps by %1 dots").arg(largestStep)));
}

namespace {

// The row of an image with the most pixels darker than `dark`: the x axis.
int inkiestRow(const QImage& image, int dark)
{
    int row = 0, best = -1;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < dark;
        if (n > best)
            best = n, row = y;
    }
    return row;
}

struct WordBox {
    double xMin, yMin, xMax, yMax;
};

// Every word of the page with its box in points, as pdftotext -bbox reads it.
QMultiMap<QString, WordBox> wordBoxes(const QString& pdf)
{
    static const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    QMultiMap<QString, WordBox> boxes;
    for (const QRegularExpressionMatch& m : word.globalMatch(runTool("pdftotext", {"-bbox", pdf, "-"})))
        boxes.insert(m.captured(5), {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                     m.captured(4).toDouble()});
    return boxes;
}

} // namespace

// Run at scale factors 1 and 2 (a second ctest entry): each tick label on
// paper stands where the canvas put it, measured from the x axis, and is as
// tall as the canvas's label font, both in the chart's scale on paper.
void TestChartPage::printedLabelsStandWhereTheCanvasPutsThem()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    plotExample(w);
    const QString path = folder.filePath("траектория.pdf");
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Pdf));
    const QMultiMap<QString, WordBox> words = wordBoxes(path);
    const zarvelon::DrawingRecord& record = w.canvas()->record();
    // The canvas's labels by their text, in device pixels, where the text is
    // the chart's alone (the fields and the scale line hold 2, 10, 20).
    struct Label {
        double x, y, pixelSize;
    };
    QMap<QString, Label> labels;
    for (const zarvelon::DrawnItem& item : record.items())
        if (item.kind == zarvelon::DrawnItem::Kind::Label)
            labels.insert(QString::fromStdString(record.text(item)).trimmed(), {item.x1, item.y1, item.x2});
    for (const QString text : {"4", "18", "4.5", "7.5"})
        QVERIFY2(labels.contains(text) && words.count(text) == 1, qPrintable(text));
    // Points on paper to a canvas pixel, from two x labels far apart.
    const double scale = (words.value("18").xMin - words.value("4").xMin) / (labels["18"].x - labels["4"].x);
    QVERIFY2(scale > 0.3 && scale < 3, qPrintable(QString::number(scale)));
    // The x axis on the canvas and on the page rendered at 288 dpi, 4 dots a point.
    const int canvasAxis = inkiestRow(w.canvas()->image(), 50);
    runTool("pdftoppm", {"-r", "288", "-gray", "-singlefile", path, folder.filePath("page")});
    const QImage page(folder.filePath("page.pgm"));
    QVERIFY(!page.isNull());
    const double paperAxis = inkiestRow(page, 50) / 4.0;
    for (const QString text : {"4", "18", "4.5", "7.5"}) {
        const Label& label = labels[text];
        const WordBox& box = words.value(text);
        const double top = canvasAxis + (box.yMin - paperAxis) / scale;
        QVERIFY2(std::abs(top - label.y) <= 2 * w.canvas()->devicePixelRatioF(),
                 qPrintable(QString("%1: its top at canvas row %2 on paper, %3 on the canvas").arg(text).arg(top).arg(label.y)));
        QFont font = w.canvas()->font();
        font.setPixelSize(int(label.pixelSize));
        const double tall = (box.yMax - box.yMin) / scale, expected = QFontMetricsF(font).height();
        QVERIFY2(std::abs(tall - expected) <= 0.15 * expected,
                 qPrintable(QString("%1: %2 canvas pixels tall on paper, its font %3").arg(text).arg(tall).arg(expected)));
    }
}

// Past the record's bound the page holds the canvas's pixels, as one
// lossless, unsmoothed image, and says why.
void TestChartPage::chartTooLargeToRecordPrintsTheScreenImage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const std::size_t fits = zarvelon::DrawingRecord::MAX_BYTES / sizeof(zarvelon::DrawnItem);
    for (std::size_t i = 0; i <= fits; ++i)
        w.canvas()->drawLine(10, 5, 10.01f, 5);
    QVERIFY(!w.canvas()->record().complete());
    const QString path = folder.filePath("траектория.pdf");
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Pdf));

    const QString text = runTool("pdftotext", {"-layout", path, "-"}).simplified();
    QVERIFY2(text.contains("График слишком подробен, чтобы нарисовать его заново для печати, и напечатан с "
                           "разрешением экрана."),
             qPrintable(text));
    // page num type width height color comp bpc enc interp ...
    const QStringList images = runTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 3); // two heading lines and one image
    const QStringList image = images[2].split(' ', Qt::SkipEmptyParts);
    QVERIFY2(image.size() > 9, qPrintable(images[2]));
    QCOMPARE(image[2], QString("image"));
    QCOMPARE(image[3].toInt(), w.canvas()->image().width());
    QCOMPARE(image[4].toInt(), w.canvas()->image().height());
    QVERIFY2(image[8] != "jpeg" && image[8] != "jpx", qPrintable(images[2]));
    QCOMPARE(image[9], QString("no"));
}

QTEST_MAIN(TestChartPage)
#include "tst_chart_page.moc"
