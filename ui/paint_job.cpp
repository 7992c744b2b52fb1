#include "ui/paint_job.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "outputs/printed_page.h"
#include "progress/progress_policy.h"
#include "ui/session_end.h"
#include "ui/task_progress.h"

namespace {

// Where the painting thread waits at each report for this thread's answer.
// The answer is asked for by a queued call to this object, which goes with
// it: a call still queued when the job has ended is dropped.
class ReportGate : public QObject {
public:
    explicit ReportGate(std::function<bool(double)> answer) : answer_(std::move(answer)) {}

    // On the painting thread: true to go on.
    bool report(double fraction)
    {
        std::unique_lock lock(mutex_);
        if (stopped_)
            return false;
        answered_ = false;
        QMetaObject::invokeMethod(this, [this, fraction] { settle(answer_(fraction)); }, Qt::QueuedConnection);
        woken_.wait(lock, [this] { return answered_ || stopped_; });
        return !stopped_;
    }

    // On this thread: the answer to the report waiting, or a stop that
    // needs no report. After a stop the painting thread waits no more.
    void settle(bool going)
    {
        {
            const std::lock_guard lock(mutex_);
            answered_ = true;
            stopped_ = stopped_ || !going;
        }
        woken_.notify_all();
    }
    bool stopped() const
    {
        const std::lock_guard lock(mutex_);
        return stopped_;
    }

private:
    std::function<bool(double)> answer_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool answered_ = false, stopped_ = false;
};

constexpr double BUSY = std::numeric_limits<double>::quiet_NaN();

} // namespace

JobEnd runPaintJob(QWidget* over, const QString& title, PaintWork work)
{
    return runJob(over, title, QString::fromUtf8(zarvelon::page::PROGRESS_LABEL), std::move(work));
}

JobEnd runJob(QWidget* over, const QString& title, const QString& label, PaintWork work)
{
    TaskProgress progress(title, label, over);
    QEventLoop loop;
    // A report the policy found too early is shown once its time comes, even
    // while the thread says nothing more (Qt writing the page out at the end).
    double last = 0;
    QTimer due;
    due.setSingleShot(true);
    due.setInterval(int(zarvelon::PROGRESS_REFRESH_MS));
    const auto show = [&](double fraction) {
        last = fraction >= 1 ? BUSY : fraction;
        const bool wasShown = progress.shown();
        if (progress.cancelled())
            return false;
        if (!progress.report(last))
            due.start();
        else if (!wasShown)
            loop.quit(); // to take clicks and keys from now on
        return !progress.cancelled();
    };
    ReportGate gate(show);
    progress.whenCancelled([&gate] { gate.settle(false); });
    QObject::connect(&due, &QTimer::timeout, &gate, [&] {
        if (!show(last))
            gate.settle(false);
    });

    QFutureWatcher<bool> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QFuture<bool> future = QtConcurrent::run(
        [&gate, work = std::move(work)] { return work([&gate](double fraction) { return gate.report(fraction); }); });
    watcher.setFuture(future);
    while (!future.isFinished()) {
        loop.exec(progress.shown() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (sessionEndingSignal()) {
            // No event loop runs any more: the thread is told to stop, and
            // waits for no answer from here on.
            gate.settle(false);
            future.waitForFinished();
        }
    }
    if (gate.stopped())
        return JobEnd::Cancelled;
    return future.result() ? JobEnd::Done : JobEnd::Failed;
}
