#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns Ctrl+C (SIGINT) into a signal of the event loop for as long as it lives. The handler only
// writes a byte into a pipe, the one thing a signal handler may safely do; the event loop reads
// it and emits interrupted(), where any work may follow. One at a time.
class InterruptNotifier : public QObject {
    Q_OBJECT
public:
    explicit InterruptNotifier(QObject *parent = nullptr);
    ~InterruptNotifier() override;

Q_SIGNALS:
    void interrupted();

private:
    void drain();

    struct sigaction m_previous {};
    QSocketNotifier *m_notifier = nullptr;
};
