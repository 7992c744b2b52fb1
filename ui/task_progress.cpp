#include "ui/task_progress.h"

#include <QCloseEvent>
#include <QProgressDialog>

#include "services/window_layout.h"
#include "ui/progress_clock.h"
#include "ui/session_end.h"

namespace {

const QString CANCEL_TEXT = QString::fromUtf8(zarvelon::window::CANCEL_TEXT);

} // namespace

// «Отмена», Esc and the window's close button all cancel the task, whatever
// Qt's dialog makes of Esc and of closing, and the dialog then stays, busy
// and without its button, until the task has stopped: Qt's would hide at
// once, and a page still being written out would leave the window open to
// clicks meanwhile.
class TaskDialog : public QProgressDialog {
public:
    TaskDialog(const QString& label, QWidget* over)
        : QProgressDialog(label, CANCEL_TEXT, 0, zarvelon::PROGRESS_STEPS, over)
    {
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        connect(this, &QProgressDialog::canceled, this, [this] {
            cancelled_ = true;
            setCancelButton(nullptr);
            setRange(0, 0);
        });
    }
    bool cancelled() const { return cancelled_ || wasCanceled(); }

protected:
    void reject() override { emit canceled(); }
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        emit canceled();
    }

private:
    bool cancelled_ = false;
};


TaskProgress::TaskProgress(QString title, QString label, QWidget* over)
    : policy_(zarvelon::progressClockMs), title_(std::move(title)), label_(std::move(label)), over_(over)
{
    policy_.start();
}

TaskProgress::~TaskProgress() = default;

bool TaskProgress::report(double fraction)
{
    const std::optional<zarvelon::ProgressBar> bar = policy_.report(fraction);
    if (!bar || cancelled())
        return false;
    if (!dialog_) {
        dialog_ = std::make_unique<TaskDialog>(label_, over_);
        dialog_->setWindowTitle(title_);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [this] {
            if (onCancel_)
                onCancel_();
        });
        dialog_->show();
    }
    if (bar->busy) {
        dialog_->setRange(0, 0);
    } else {
        dialog_->setRange(0, zarvelon::PROGRESS_STEPS);
        dialog_->setValue(bar->step);
    }
    return true;
}

bool TaskProgress::cancelled() const { return sessionEndingSignal() != 0 || (dialog_ && dialog_->cancelled()); }
