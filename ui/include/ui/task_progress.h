#pragma once
// The progress dialog of a long task, the port's handlers' and the painting
// job's alike: the progress policy says when it shows and what its bar says;
// «Отмена» cancels the task. While it shows it is modal to the window it
// stands over, so nothing else there takes a click or a key.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "progress/progress_policy.h"

class QWidget;
class TaskDialog;

class TaskProgress {
public:
    TaskProgress(QString title, QString label, QWidget* over);
    ~TaskProgress();
    TaskProgress(const TaskProgress&) = delete;
    TaskProgress& operator=(const TaskProgress&) = delete;

    // The fraction done, or NaN while the task cannot tell (the bar is then
    // busy). True when the dialog was shown or brought up to date now; false
    // when the policy says it is not yet time.
    bool report(double fraction);
    bool shown() const { return dialog_ != nullptr; }
    // «Отмена» was pressed, or a signal ended the session (ui/session_end.h).
    bool cancelled() const;
    // Runs `onCancel` when «Отмена» is pressed, once the dialog shows.
    void whenCancelled(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }

private:
    zarvelon::ProgressPolicy policy_;
    QString title_, label_;
    QPointer<QWidget> over_;
    std::unique_ptr<TaskDialog> dialog_;
    std::function<void()> onCancel_;
};
