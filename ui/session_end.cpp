#include "ui/session_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array WATCHED = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t caught = 0;
int pipeEnds[2] = {-1, -1};

// Only what is safe in a handler: the note, a write, and for a second signal
// the default action.
void onSignal(int number)
{
    if (caught != 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    caught = number;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

// On the window's thread, once the pipe has the byte: every event loop ends,
// the nested ones of dialogs and of a task's wait included.
void leaveEventLoops()
{
    unsigned char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(pipeEnds[0], &byte, 1);
    QCoreApplication::exit(128 + int(caught));
}

} // namespace

void endSessionOnSignals()
{
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, leaveEventLoops);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : WATCHED)
        ::sigaction(number, &action, nullptr);
}

int sessionEndingSignal() { return int(caught); }

void endBySessionSignal()
{
    if (const int number = int(caught)) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
}
