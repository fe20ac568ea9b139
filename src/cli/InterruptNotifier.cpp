#include "cli/InterruptNotifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// The pipe's two ends: [0] read by the event loop, [1] written by the handler.
int interruptPipe[2] = {-1, -1};

void onInterrupt(int signal) {
    const int savedErrno = errno;
    const auto byte = char(signal);
    // A full pipe already holds an interrupt that is not read yet: this one adds nothing.
    [[maybe_unused]] const ssize_t written = ::write(interruptPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

InterruptNotifier::InterruptNotifier(QObject *parent) : QObject(parent) {
    if (::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe: Ctrl+C keeps its default, which ends the process
    m_notifier = new QSocketNotifier(interruptPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptNotifier::drain);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal go on, so that no read or write elsewhere fails with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &action, &m_previous[i]);
}

InterruptNotifier::~InterruptNotifier() {
    if (!m_notifier)
        return;
    for (size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &m_previous[i], nullptr);
    delete m_notifier;
    for (int &end : interruptPipe)
        ::close(std::exchange(end, -1));
}

void InterruptNotifier::drain() {
    char bytes[16];
    for (ssize_t got = 0; (got = ::read(interruptPipe[0], bytes, sizeof bytes)) > 0;) {
        if (m_signal == 0)
            m_signal = static_cast<unsigned char>(bytes[0]);
    }
    Q_EMIT interrupted();
}
