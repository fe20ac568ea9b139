/*
 * Runs a QTcpServer in a thread of its own and, for each client it accepts, opens a socket to the
 * upstream port and joins the two sockets with two one-way delayed passes made by pass(). The
 * constructor blocks until the server listens, so port() is valid once it returns. The destructor
 * deletes the server in that same thread before stopping the thread. The sockets are made while
 * the server's signal is handled in that thread, so their timers and slots run there too.
 */
#include "support/DelayProxy.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <memory>

namespace {

// Bytes read from `from` reach `to` after the delay, in the order read; a side that closes
// closes the other once what it sent has gone through. What waits is held in a queue that one
// timer of `to` works off, so nothing outlives the sockets.
void pass(QTcpSocket *from, QTcpSocket *to, int delayMs) {
    // One entry of the queue. The delay is fixed and the clock only moves forward, so due times
    // never decrease and the front entry is always the earliest.
    struct Held {
        qint64 dueMs;
        QByteArray bytes; // null: the other side closed
    };
    // The queue and the clock are shared by the timer's handler and by hold, so they last as long
    // as the last connection that captures them.
    auto held = std::make_shared<std::deque<Held>>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto *timer = new QTimer(to);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Sends every entry whose due time has passed, in order, so entries that fall due together go
    // out in a single timeout.
    QObject::connect(timer, &QTimer::timeout, to, [held, clock, timer, to] {
        while (!held->empty() && held->front().dueMs <= clock->elapsed()) {
            const QByteArray bytes = std::move(held->front().bytes);
            held->pop_front();
            if (bytes.isNull())
                to->disconnectFromHost();
            // The client's first bytes may come before the server's connection is made.
            else if (to->state() == QAbstractSocket::ConnectedState)
                to->write(bytes);
            else
                QObject::connect(
                    to, &QTcpSocket::connected, to, [to, bytes] { to->write(bytes); },
                    Qt::SingleShotConnection);
        }
        // Re-arms the timer for the next entry, never below zero. For example, a front entry due
        // at 250 ms with the clock at 180 waits 70 ms.
        if (!held->empty())
            timer->start(int(std::max<qint64>(held->front().dueMs - clock->elapsed(), 0)));
    });
    // Starts the timer only when it is idle: a running timer already aims at an earlier or equal
    // due time, and its handler re-arms for the rest.
    const auto hold = [held, clock, timer, delayMs](QByteArray bytes) {
        held->push_back({clock->elapsed() + delayMs, std::move(bytes)});
        if (!timer->isActive())
            timer->start(delayMs);
    };
    QObject::connect(from, &QTcpSocket::readyRead, from, [from, hold] {
        QByteArray bytes = from->readAll();
        // An empty read is dropped, because a null array in the queue stands for a close.
        if (!bytes.isEmpty())
            hold(std::move(bytes));
    });
    // The close travels through the same queue, so it reaches `to` only after every byte that was
    // read before it.
    QObject::connect(from, &QTcpSocket::disconnected, from, [hold] { hold(QByteArray()); });
}

} // namespace

DelayProxy::DelayProxy(quint16 upstreamPort, int delayMsThere, int delayMsBack) {
    m_thread.start();
    m_context.moveToThread(&m_thread);
    // Blocks until the lambda has run in m_thread, so m_server is created there and m_port is set
    // before the constructor returns.
    QMetaObject::invokeMethod(
        &m_context,
        [this, upstreamPort, delayMsThere, delayMsBack] {
            m_server = new QTcpServer;
            QObject::connect(m_server, &QTcpServer::newConnection, m_server,
                             [this, upstreamPort, delayMsThere, delayMsBack] {
                                 while (QTcpSocket *client = m_server->nextPendingConnection()) {
                                     // Parented to the client, so deleting the client after it
                                     // disconnects also deletes this socket.
                                     auto *upstream = new QTcpSocket(client);
                                     upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                                     client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                                     pass(client, upstream, delayMsThere);
                                     pass(upstream, client, delayMsBack);
                                     QObject::connect(client, &QTcpSocket::disconnected, client,
                                                      &QObject::deleteLater);
                                     upstream->connectToHost(QHostAddress::LocalHost, upstreamPort);
                                 }
                             });
            // No port is given, so the system picks a free one.
            m_server->listen(QHostAddress::LocalHost);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

DelayProxy::~DelayProxy() {
    // The server is deleted in its own thread, and the blocking call waits for that before the
    // thread is asked to quit.
    QMetaObject::invokeMethod(
        &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}
