#pragma once

// The local geocoding service of the benchmarks and the 10,000 rows asked of it: it answers every
// request after 20 ms, in a thread of its own with its own event loop, so that neither the run's
// work nor anything else in the benchmark's thread delays its answers.
#include "core/geo/GeocodingEngine.h"
#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

#include <memory>
#include <utility>

namespace {

constexpr int Rows = 10000;
constexpr int ReplyDelayMs = 20;

const QByteArray Reply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n"
    " <result><geometry><location><lat>51.1656910</lat><lng>10.4515260</lng></location>"
    "</geometry></result>\n</GeocodeResponse>\n";

// The local service in its own thread. ab keeps a connection open only where the reply says
// so; the run's client takes the same reply.
class ServiceThread {
public:
    ServiceThread() {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = std::make_unique<TestHttpServer>();
                m_server->setFallback(TestHttpServer::Response::page(Reply)
                                          .withHeader("Connection", "keep-alive")
                                          .delayed(ReplyDelayMs));
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServiceThread() {
        QMetaObject::invokeMethod(
            &m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Set before the thread had the server handed back, and never changed after.
    QString hostAndPort() const { return m_server->hostAndPort(); }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<TestHttpServer> m_server;
};

inline ServiceThread *serviceInstance = nullptr;

// Made at first use, and ended while the application still exists.
inline ServiceThread &service() {
    if (!serviceInstance) {
        serviceInstance = new ServiceThread;
        qAddPostRoutine([] { delete std::exchange(serviceInstance, nullptr); });
    }
    return *serviceInstance;
}

inline QList<GeocodingRow> rows() {
    QList<GeocodingRow> out;
    out.reserve(Rows);
    for (qint32 i = 0; i < Rows; ++i)
        out.append({i, u"Hauptstraße "_s + QString::number(i + 1), u"12345"_s, u"München"_s,
                    u"Deutschland"_s});
    return out;
}

} // namespace
