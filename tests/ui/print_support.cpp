/*
 * Drives the canvas and the progress dialog for the printing tests, and has pdftoppm turn a PDF
 * into pixels.
 */
#include "print_support.h"

#include <QtTest>
#include <QProgressDialog>
#include <QPushButton>
#include <cmath>

#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/form1.h"

void fillRecord(Form1& w, std::size_t items)
{
    Canvas* canvas = w.canvas();
    canvas->setScale(0, 10, 20, -1);
    for (std::size_t i = 0; canvas->record().items().size() < items; ++i) {
        // Up to i = 2e7, x stays within 0.5 to 19.5 and y within -0.5 to 9.5, inside the scale; i
        // = 0 gives (19.5, 4.5).
        const double a = double(i) * 0.01;
        canvas->plotPoint(float(10 + 9.5 * std::cos(a) * (1 - double(i) * 1e-7)), float(4.5 + 5 * std::sin(a * 1.01)));
    }
}

void clickCancel(QProgressDialog& progress)
{
    const QList<QPushButton*> buttons = progress.findChildren<QPushButton*>();
    // A failed QCOMPARE returns from here, so front() is not reached with an empty list.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front()->text(), QString("Отмена"));
    buttons.front()->click();
}

void letProgressBe(ModalAnswerer& answerer)
{
    answerer.handle([](QWidget* modal) { return qobject_cast<QProgressDialog*>(modal) != nullptr; });
}

QByteArray rendered(const QString& pdf, int dpi, bool grey)
{
    QProcess process;
    QStringList arguments = {"-r", QString::number(dpi), "-f", "1", "-l", "1"};
    if (grey)
        arguments << "-gray";
    // Given no output name, pdftoppm writes the picture to its standard output.
    process.start("pdftoppm", arguments << pdf);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}
