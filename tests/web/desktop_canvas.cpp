// The desktop window's canvas after a few clicks, written as a PNG, or its
// table of points, saved as the window saves it when OUT ends in .csv or .xlsx: what
// the browser tests hold the page's canvas and table against. With a PNG, on
// standard output, as JSON, the box of each label drawn since the last clear,
// in canvas pixels, where the two canvases' glyphs may differ.
//
//   desktop_canvas OUT.png "V;A;h;S;t;F;B;m;C" Command6=20;10;2;1 Command4 ...
//
// The second argument gives the nine field texts; each further one clicks a
// button, its prompts answered with the texts after "=".
#include <QApplication>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdio>

#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/form1.h"

namespace {

// The labels' boxes as the canvas lays them: the top-left corner, the advance
// and the font's height, a pixel of ink each way.
QJsonArray labelBoxes(const Canvas& canvas)
{
    QJsonArray boxes;
    const zarvelon::DrawingRecord& record = canvas.record();
    for (const zarvelon::DrawnItem& item : record.items()) {
        if (item.kind != zarvelon::DrawnItem::Kind::Label)
            continue;
        QFont font = canvas.font();
        font.setPixelSize(int(item.x2));
        const QFontMetricsF metrics(font);
        const QString text = QString::fromStdString(record.text(item));
        const double left = std::floor(item.x1), top = std::floor(item.y1);
        boxes.append(QJsonObject{
            {"text", text},
            {"left", left},
            {"top", top},
            {"width", std::ceil(metrics.horizontalAdvance(text) + item.x1 - left) + 2},
            {"height", std::ceil(metrics.height() + item.y1 - top) + 2},
        });
    }
    return boxes;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.png \"V;A;h;S;t;F;B;m;C\" [CommandN[=answer;...]]...\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    Form1 window;
    window.show();

    const QStringList values = QString::fromUtf8(argv[2]).split(';');
    for (int i = 0; i < 9; ++i)
        window.field(i)->setText(i < values.size() ? values[i] : QString());

    for (int a = 3; a < argc; ++a) {
        const QString step = QString::fromUtf8(argv[a]);
        const qsizetype equals = step.indexOf('=');
        auto* button = window.findChild<QPushButton*>(step.left(equals));
        if (!button) {
            std::fprintf(stderr, "no button %s\n", argv[a]);
            return 2;
        }
        ModalAnswerer answerer;
        if (equals >= 0)
            for (const QString& answer : step.mid(equals + 1).split(';'))
                answerer.answer(answer);
        button->click();
        if (!answerer.allAnswered()) {
            std::fprintf(stderr, "%s: the dialogs were not the ones expected\n", argv[a]);
            return 1;
        }
    }
    const QString out = QString::fromUtf8(argv[1]);
    if (out.endsWith(".csv") || out.endsWith(".xlsx"))
        return saveChart(*window.canvas(), out, out.endsWith(".csv") ? ChartFormat::Csv : ChartFormat::Xlsx) ? 0 : 1;
    if (!window.canvas()->record().complete()) {
        std::fprintf(stderr, "the drawing outgrew its record: no label boxes\n");
        return 1;
    }
    std::fputs(QJsonDocument(labelBoxes(*window.canvas())).toJson(QJsonDocument::Compact).constData(), stdout);
    return window.canvas()->image().save(out, "PNG") ? 0 : 1;
}
