/*
 * Shows the built-in guide text in a read-only window of its own, with a find bar that stays
 * hidden until the find shortcut is pressed. showGuide is the way in: it builds the window when
 * none exists and otherwise brings the open one forward. The find line keeps no position itself;
 * the text view's cursor is the search state, so each search starts from the last match or from
 * wherever the reader clicked.
 */
#include "ui/guide.h"

#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/screen_fit.h"
#include "services/window_layout.h"

namespace {

const char* const GUIDE_RESOURCE = ":/zarvelon/guide.txt";
namespace window = zarvelon::window;

// Wide enough for the guide's 80-column lines in a fixed-width face.
constexpr int TEXT_COLUMNS = 82;
constexpr int TEXT_LINES = 40;

// Becomes null by itself when the dialog is deleted on closing, so showGuide never touches a dead
// window.
QPointer<QDialog> openGuide;

QString guideText()
{
    QFile file(GUIDE_RESOURCE);
    // A failed open gives a message as the text, so the window still appears.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Текст инструкции не встроен в программу.");
    return QString::fromUtf8(file.readAll());
}

// Searches from the cursor on (or back), once round the text.
bool findInText(QPlainTextEdit* text, const QString& what, bool backwards)
{
    // An empty query counts as found, which clears the status once the field is emptied.
    if (what.isEmpty())
        return true;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (text->find(what, flags))
        return true;
    // The second pass covers the whole text, so a lone match that is already selected is found
    // again rather than reported missing.
    QTextCursor restart = text->textCursor();
    const QTextCursor before = restart;
    restart.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    text->setTextCursor(restart);
    if (text->find(what, flags))
        return true;
    // Nothing matched in either pass: undo the jump to the end of the text, so the reader keeps
    // the place and selection.
    text->setTextCursor(before);
    return false;
}

// The find line: Enter searches on, Shift+Enter back, Escape hides the bar
// (a second Escape then closes the window).
class FindLine : public QLineEdit {
public:
    FindLine(QPlainTextEdit* text, QLabel* status, QWidget* bar)
        : QLineEdit(bar), text_(text), status_(status), bar_(bar)
    {
        connect(this, &QLineEdit::textEdited, this, [this] {
            // Typing searches from where the last match began.
            QTextCursor at = text_->textCursor();
            // Drops the selection to its start. With "ab" matched at 10, typing "c" searches from
            // 10 and can match "abc" there; from the match's end at 12 it would be missed.
            at.setPosition(at.selectionStart());
            text_->setTextCursor(at);
            search(false);
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            search(event->modifiers() & Qt::ShiftModifier);
            return;
        }
        // Returning without the base call keeps the key from the dialog, which would close on
        // Escape.
        if (event->key() == Qt::Key_Escape) {
            bar_->hide();
            text_->setFocus();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    void search(bool backwards)
    {
        const bool found = findInText(text_, text(), backwards);
        status_->setText(found ? QString() : QString::fromUtf8(window::GUIDE.notFound));
    }

    QPlainTextEdit* text_;
    QLabel* status_;
    QWidget* bar_;
};

QDialog* createGuide(QWidget* parent)
{
    // Qt::Window makes it a separate window, though the parent still owns it.
    auto* guide = new QDialog(parent, Qt::Window);
    guide->setObjectName("guide");
    guide->setAttribute(Qt::WA_DeleteOnClose);
    guide->setWindowTitle(QString::fromUtf8(window::TITLE) + QStringLiteral(" — ") + QString::fromUtf8(window::GUIDE.title));

    auto* text = new QPlainTextEdit(guide);
    text->setObjectName("guideText");
    text->setReadOnly(true);
    // Keyboard and mouse selection, so a passage can be copied.
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // The guide lines up its headings and tables with spaces.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(guideText());
    text->setAccessibleName(QString::fromUtf8(window::GUIDE.textName));

    auto* bar = new QWidget(guide);
    auto* status = new QLabel(bar);
    status->setObjectName("guideFindStatus");
    auto* line = new FindLine(text, status, bar);
    line->setObjectName("guideFind");
    line->setPlaceholderText(QString::fromUtf8(window::GUIDE.findHint));
    line->setAccessibleName(QString::fromUtf8(window::GUIDE.findName));
    auto* label = new QLabel(QString::fromUtf8(window::GUIDE.findLabel), bar);
    label->setBuddy(line);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(label);
    barLayout->addWidget(line, 1);
    barLayout->addWidget(status);
    bar->hide();

    auto* layout = new QVBoxLayout(guide);
    layout->addWidget(text, 1);
    layout->addWidget(bar);

    auto* find = new QShortcut(QKeySequence::Find, guide);
    QObject::connect(find, &QShortcut::activated, guide, [bar, line] {
        // Shown first, since a hidden field cannot take the focus; selecting the old query lets
        // typing replace it.
        bar->show();
        line->setFocus();
        line->selectAll();
    });

    const QFontMetrics metrics(text->font());
    // With 8-pixel characters and 16-pixel lines this gives 8 * 82 + 40 = 696 by 640.
    const QSize size(metrics.horizontalAdvance('x') * TEXT_COLUMNS + 40, metrics.lineSpacing() * TEXT_LINES);
    guide->resize(size);
    fitToScreen(*guide, parent);
    text->setFocus();
    return guide;
}

} // namespace

void showGuide(QWidget* parent)
{
    // The parent matters only when a window is built; an open guide keeps its first one, its
    // cursor and its query.
    if (!openGuide)
        openGuide = createGuide(parent);
    openGuide->show();
    openGuide->raise();
    openGuide->activateWindow();
}
