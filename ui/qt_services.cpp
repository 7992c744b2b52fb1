#include "ui/qt_services.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <memory>

#include "chart/plot_list.h"
#include "progress/progress_policy.h"
#include "ui/canvas.h"
#include "ui/form1.h"
#include "ui/guide.h"
#include "ui/progress_clock.h"
#include "services/services.h"
#include "services/window_layout.h"

namespace {

Form1* boundWindow = nullptr;
// Its canvas, looked up once: a plot asks for it for every point.
Canvas* windowCanvas = nullptr;

// Qt's Russian translation leaves "OK" in Latin letters.
const QString OK_TEXT = QString::fromUtf8(zarvelon::window::OK_TEXT);
const QString CANCEL_TEXT = QString::fromUtf8(zarvelon::window::CANCEL_TEXT);

// The progress of a long plot: the policy says when the dialog shows and
// what its bar says; the screen is brought up to date at each refresh.
struct Progress {
    zarvelon::ProgressPolicy policy{zarvelon::progressClockMs};
    QString title, label;
    std::unique_ptr<QProgressDialog> dialog;
} progress;

Canvas* canvas() { return windowCanvas; }

// A message box wraps its text only between words, so a run longer than
// BREAK_EVERY characters (a path, a long name) gets chances to break, as
// zero-width spaces: after each slash and every BREAK_EVERY characters.
constexpr qsizetype BREAK_EVERY = 40;
const QChar BREAK_CHANCE(0x200B);

QString breakable(const QString& text)
{
    QString out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        if (end - start <= BREAK_EVERY) {
            out += QStringView(text).sliced(start, end - start);
        } else {
            qsizetype piece = 0;
            for (qsizetype i = start; i < end; ++i) {
                if (piece == BREAK_EVERY) {
                    out += BREAK_CHANCE;
                    piece = 0;
                }
                out += text[i];
                ++piece;
                if (text[i] == '/' && i + 1 < end) {
                    out += BREAK_CHANCE;
                    piece = 0;
                }
            }
        }
        for (start = end; start < text.size() && text[start].isSpace(); ++start)
            out += text[start];
    }
    return out;
}

} // namespace

void bindServicesTo(Form1* w)
{
    boundWindow = w;
    windowCanvas = w ? w->canvas() : nullptr;
    zarvelon::forgetPlots(); // a new window's chart holds no plot
}

void unbindServicesFrom(Form1* w)
{
    if (boundWindow == w) {
        boundWindow = nullptr;
        windowCanvas = nullptr;
    }
}

namespace zarvelon {

std::string askText(const std::string& prompt, const std::string& title)
{
    QInputDialog dialog(boundWindow);
    dialog.setWindowTitle(QString::fromUtf8(title));
    dialog.setLabelText(QString::fromUtf8(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOkButtonText(OK_TEXT);
    dialog.setCancelButtonText(CANCEL_TEXT);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue().toStdString() : std::string();
}

void showMessage(const std::string& text, const std::string& title, MessageIcon icon, MessageOffer offer)
{
    const QMessageBox::Icon boxIcon = icon == MessageIcon::Error     ? QMessageBox::Critical
                                      : icon == MessageIcon::Warning ? QMessageBox::Warning
                                                                     : QMessageBox::Question;
    QMessageBox box(boxIcon, QString::fromUtf8(title), breakable(QString::fromUtf8(text)), QMessageBox::Ok, boundWindow);
    // As typed: a name like <h1>x</h1>.png is no heading.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(OK_TEXT);
    QAbstractButton* guide = offer == MessageOffer::Guide
                                 ? box.addButton(QString::fromUtf8(window::GUIDE.openButton), QMessageBox::ActionRole)
                                 : nullptr;
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    if (guide && box.clickedButton() == guide)
        showGuide(boundWindow);
}

std::string fieldText(int position)
{
    return boundWindow ? boundWindow->field(position)->text().toStdString() : std::string();
}

void setFieldText(int position, const std::string& text)
{
    if (boundWindow)
        boundWindow->field(position)->setText(QString::fromUtf8(text));
}

ChartExtents chartExtents() { return boundWindow ? boundWindow->chartExtents() : ChartExtents{}; }

void setChartExtents(const ChartExtents& extents)
{
    if (boundWindow)
        boundWindow->chartExtents() = extents;
}


void setScale(float x1, float y1, float x2, float y2)
{
    if (Canvas* c = canvas())
        c->setScale(x1, y1, x2, y2);
}

void drawLine(float x1, float y1, float x2, float y2)
{
    if (Canvas* c = canvas())
        c->drawLine(x1, y1, x2, y2);
}

void plotPoint(float x, float y)
{
    if (Canvas* c = canvas())
        c->plotPoint(x, y);
}

void printText(const std::string& text)
{
    if (Canvas* c = canvas())
        c->printText(QString::fromUtf8(text));
}

void fillBox(float x1, float y1, float x2, float y2, std::uint32_t rgb)
{
    if (Canvas* c = canvas())
        c->fillBox(x1, y1, x2, y2, rgb);
}

void fillCanvas(std::uint32_t rgb)
{
    if (Canvas* c = canvas())
        c->fillAll(rgb);
}

void startProgress(const std::string& title, const std::string& label)
{
    progress.title = QString::fromUtf8(title);
    progress.label = QString::fromUtf8(label);
    progress.dialog.reset();
    progress.policy.start();
}

bool reportProgress(double fraction)
{
    const std::optional<ProgressBar> bar = progress.policy.report(fraction);
    if (!bar)
        return !(progress.dialog && progress.dialog->wasCanceled());
    if (!progress.dialog) {
        progress.dialog = std::make_unique<QProgressDialog>(progress.label, CANCEL_TEXT, 0,
                                                            PROGRESS_STEPS, boundWindow);
        progress.dialog->setWindowTitle(progress.title);
        progress.dialog->setWindowModality(Qt::WindowModal);
        progress.dialog->setMinimumDuration(0);
        progress.dialog->setAutoClose(false);
        progress.dialog->setAutoReset(false);
        progress.dialog->show();
    }
    if (Canvas* c = canvas())
        c->present(); // the points so far
    if (bar->busy) {
        progress.dialog->setRange(0, 0);
    } else {
        progress.dialog->setRange(0, PROGRESS_STEPS);
        progress.dialog->setValue(bar->step);
    }
    QCoreApplication::processEvents();
    return !progress.dialog->wasCanceled();
}

void finishProgress()
{
    progress.dialog.reset();
    progress.policy.finish();
}

} // namespace zarvelon
