#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QThread>

// A TCP proxy on 127.0.0.1 that passes every byte on to a port of 127.0.0.1 after a delay, one
// for each direction: a round trip through it takes their sum longer, as across a network. Runs
// in a thread of its own, so that the program measured does not delay it.
class DelayProxy {
public:
    DelayProxy(quint16 upstreamPort, int delayMsThere, int delayMsBack);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject m_context;              // in m_thread
    QTcpServer *m_server = nullptr; // lives in m_thread
    quint16 m_port = 0;
};
