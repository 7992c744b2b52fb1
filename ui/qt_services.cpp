/*
 * Carries the program's requests for dialogs, fields, drawing and progress to the widgets of one
 * bound window. The functions look in the shared `bound` at each call, so binding another window
 * redirects them at once. Where a widget pointer there is null, drawing and field writes do
 * nothing, and a field reads as empty text. A long task calls startProgress, then reportProgress
 * as it goes, stopping when that returns false, and finishProgress at the end.
 */
#include "ui/qt_services.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

#include "chart/plot_list.h"
#include "ui/canvas.h"
#include "ui/guide.h"
#include "ui/task_progress.h"
#include "services/services.h"
#include "services/window_layout.h"

namespace {

PortWindow bound;

// Qt's Russian translation leaves "OK" in Latin letters.
const QString OK_TEXT = QString::fromUtf8(zarvelon::window::OK_TEXT);
const QString CANCEL_TEXT = QString::fromUtf8(zarvelon::window::CANCEL_TEXT);

// The progress of a long plot or table, the screen brought up to date at
// each refresh.
std::optional<TaskProgress> progress;

Canvas* canvas() { return bound.canvas; }

// A message box wraps its text only between words, so a run longer than
// BREAK_EVERY characters (a path, a long name) gets chances to break, as
// zero-width spaces: after each slash and every BREAK_EVERY characters.
constexpr qsizetype BREAK_EVERY = 40;
const QChar BREAK_CHANCE(0x200B);

// Each turn takes one run of non-spaces and the whitespace after it, which is copied unchanged. A
// run of 100 characters without slashes comes out as 40, 40 and 20.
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
                // Tested before the character is added, so a break never ends a run: 80 characters
                // get one break, not two.
                if (piece == BREAK_EVERY) {
                    out += BREAK_CHANCE;
                    piece = 0;
                }
                out += text[i];
                ++piece;
                // The count starts again after a slash, so a slash in 40th place gives one break
                // and not two in a row.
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

void bindServicesTo(const PortWindow& window)
{
    bound = window;
    zarvelon::forgetPlots(); // a new window's chart holds no plot
}

// A window that is no longer the bound one changes nothing here, so a late call for an old window
// leaves its successor bound.
void unbindServicesFrom(const QWidget* window)
{
    if (bound.window == window)
        bound = {};
}

namespace zarvelon {

// Waits until the dialog closes. Cancelling and accepting an empty field both give an empty
// string, so the caller cannot tell them apart.
std::string askText(const std::string& prompt, const std::string& title)
{
    QInputDialog dialog(bound.window);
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
    QMessageBox box(boxIcon, QString::fromUtf8(title), breakable(QString::fromUtf8(text)), QMessageBox::Ok, bound.window);
    // As typed: a name like <h1>x</h1>.png is no heading.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(OK_TEXT);
    QAbstractButton* guide = offer == MessageOffer::Guide
                                 ? box.addButton(QString::fromUtf8(window::GUIDE.openButton), QMessageBox::ActionRole)
                                 : nullptr;
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    // The guide opens only once the message has closed; `guide` stays null when it was not
    // offered.
    if (guide && box.clickedButton() == guide)
        showGuide(bound.window);
}

std::string fieldText(int position)
{
    const QLineEdit* field = bound.fields.at(std::size_t(position));
    return field ? field->text().toStdString() : std::string();
}

void setFieldText(int position, const std::string& text)
{
    if (QLineEdit* field = bound.fields.at(std::size_t(position)))
        field->setText(QString::fromUtf8(text));
}

ChartExtents chartExtents() { return bound.extents ? *bound.extents : ChartExtents{}; }

// Writes through the window's pointer, while chartExtents hands out a copy: a changed copy counts
// only once it is passed here.
void setChartExtents(const ChartExtents& extents)
{
    if (bound.extents)
        *bound.extents = extents;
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
    progress.reset();
    progress.emplace(QString::fromUtf8(title), QString::fromUtf8(label), bound.window);
}

// False means the task should stop; without a started progress nothing can be cancelled, so the
// answer is true.
bool reportProgress(double fraction)
{
    if (!progress)
        return true;
    // True only when the bar was updated, so the canvas and events are not handled on every call.
    if (progress->report(fraction)) {
        if (Canvas* c = canvas())
            c->present(); // the points so far
        QCoreApplication::processEvents();
    }
    // Read after the events, since a click on Cancel arrives through them; a session-ending signal
    // counts too, even before a dialog is up.
    return !progress->cancelled();
}

void finishProgress() { progress.reset(); }

} // namespace zarvelon
