/*
 * Gives milliseconds since its own first call, from one timer shared by every caller.
 */
#include "ui/progress_clock.h"

#include <QElapsedTimer>

namespace zarvelon {

double progressClockMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(started.elapsed());
}

} // namespace zarvelon
