#pragma once
// Answers the modal dialogs (and popup menus) that a click opens, in order, from a timer: the
// click's nested event loop runs while the dialog is open, and the timer fires
// inside it. An unexpected dialog is closed after a second, so a failing test
// cannot hang.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

class QWidget;

enum class DialogKind { Input, Message, Progress, Unexpected };

struct SeenDialog {
    DialogKind kind;
    QString title;
    QString text;         // label of an input dialog, text of a message box
    QStringList buttons;  // captions of its buttons
    int icon = -1;        // QMessageBox::Icon of a message box
};

class ModalAnswerer : public QObject {
public:
    ModalAnswerer();
    ~ModalAnswerer() override;

    // The next input dialog gets this text and OK.
    void answer(const QString& text);
    // The next input dialog is cancelled.
    void cancel();
    // The next message box is closed with OK.
    void acknowledge();
    // The next progress dialog is cancelled once it is shown.
    void cancelProgress();
    // Any other handling of the next modal widget or popup; the step returns
    // false when the widget is not the one it expects.
    using Step = std::function<bool(QWidget*)>;
    void handle(Step step);

    // Looks at the open dialog now, as the timer does: for a test that acts
    // at a long task's progress report (testing/driven_clock.h), where the
    // task could end before the timer's next turn. Nothing while a step runs.
    void answerNow();

    const std::vector<SeenDialog>& seen() const { return seen_; }
    // True when every expected dialog came and nothing else did.
    bool allAnswered() const { return steps_.empty() && !gaveUp_; }

private:
    void inputStep(std::optional<QString> text);  // nullopt: Cancel
    void poll();
    bool answerOpen(QWidget* modal);

    std::deque<Step> steps_;
    std::vector<SeenDialog> seen_;
    QPointer<QWidget> lastHandled_;
    QTimer timer_;
    int idlePolls_ = 0;
    bool gaveUp_ = false;
    bool inStep_ = false;
};
