#pragma once

#include <QObject>

#include <csignal>
#include <iterator>

class QSocketNotifier;

// Turns Ctrl+C (SIGINT), a stop (SIGTERM, as a scheduler or a service manager sends it) and a
// closed terminal (SIGHUP) into a signal of the event loop for as long as it lives. The handler
// only writes the signal's number into a pipe, the one thing a signal handler may safely do; the
// event loop reads it and emits interrupted(), where any work may follow. One at a time.
class InterruptNotifier : public QObject {
    Q_OBJECT
public:
    explicit InterruptNotifier(QObject *parent = nullptr);
    ~InterruptNotifier() override;

    // The first signal that came, 0 while none did.
    int signalNumber() const { return m_signal; }

Q_SIGNALS:
    void interrupted();

private:
    void drain();

    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

    struct sigaction m_previous[std::size(Signals)]{};
    QSocketNotifier *m_notifier = nullptr;
    int m_signal = 0;
};
