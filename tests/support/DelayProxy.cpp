#include "support/DelayProxy.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Bytes read from `from` reach `to` after the delay, in the order read; a side that closes
// closes the other once what it sent has gone through.
void pass(QTcpSocket *from, QTcpSocket *to, int delayMs) {
    QObject::connect(from, &QTcpSocket::readyRead, from, [from, to, delayMs] {
        const QByteArray bytes = from->readAll();
        QTimer::singleShot(delayMs, Qt::PreciseTimer, to, [to, bytes] {
            // The client's first bytes may come before the server's connection is made.
            if (to->state() == QAbstractSocket::ConnectedState)
                to->write(bytes);
            else
                QObject::connect(
                    to, &QTcpSocket::connected, to, [to, bytes] { to->write(bytes); },
                    Qt::SingleShotConnection);
        });
    });
    QObject::connect(from, &QTcpSocket::disconnected, from, [to, delayMs] {
        QTimer::singleShot(delayMs, Qt::PreciseTimer, to, [to] { to->disconnectFromHost(); });
    });
}

} // namespace

DelayProxy::DelayProxy(quint16 upstreamPort, int delayMsThere, int delayMsBack) {
    m_thread.start();
    m_context.moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        &m_context,
        [this, upstreamPort, delayMsThere, delayMsBack] {
            m_server = new QTcpServer;
            QObject::connect(m_server, &QTcpServer::newConnection, m_server,
                             [this, upstreamPort, delayMsThere, delayMsBack] {
                                 while (QTcpSocket *client = m_server->nextPendingConnection()) {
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
            m_server->listen(QHostAddress::LocalHost);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

DelayProxy::~DelayProxy() {
    QMetaObject::invokeMethod(
        &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}
