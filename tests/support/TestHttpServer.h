#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the network tests, served by the event loop of the
// thread it was made in: in a test the test's own (so a test must spin it: QSignalSpy::wait,
// QTRY_..., waitForRequests), in a benchmark one of its own. It listens on a free port from
// construction on, records every request exactly as it arrived and answers each one with the
// next response of its script, or with the fallback once the script is used up.
// Connections are kept alive between requests, as a browser or QNetworkAccessManager expects.
//
// Note for tests of dropped connections: QNetworkAccessManager sends a request again when its
// connection closes before any answer (two requests arrive for one GET), so script drops as the
// fallback, not once.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray requestLine; // "GET /path?query HTTP/1.1", without its line end
        QByteArray method;
        QByteArray target; // path and query, byte for byte as sent
        Headers headers;   // in the order received
        QByteArray body;
        qint64 arrivedNs = 0; // when it had arrived whole, since the server was made

        // The first header of that name (letter case ignored), empty when absent.
        QByteArray header(QByteArrayView name) const;
        QByteArray userAgent() const { return header("User-Agent"); }
    };

    struct Response {
        enum class Kind {
            Full,    // head and body in one write
            Drop,    // close the connection without an answer
            Silent,  // never answer, keep the connection open
            Trickle, // the head, then the body one byte every `intervalMs`
            Endless, // the head, then a chunked body that never ends
            CutOff,  // the head and the first half of the body, then the connection closes
            Chunked, // a chunked head, then the body exactly as given (its chunk framing included)
        };
        Kind kind = Kind::Full;
        int status = 200;
        QByteArray body;
        Headers headers; // sent after the status line; a Content-Type here replaces the default
        int delayMs = 0; // waited before anything of the answer is sent
        int intervalMs = 0;

        static Response page(QByteArray body, int status = 200);
        static Response drop();
        static Response silent();
        static Response trickle(QByteArray body, int intervalMs);
        static Response endless();
        static Response cutOff(QByteArray body);
        // `framed` is the chunked body as it goes out: sizes, line ends, the last chunk.
        static Response chunked(QByteArray framed);
        static Response redirect(QByteArray location, int status = 302);
        // gzip bodies: one that inflates a thousandfold, far past the size from which Qt refuses
        // such a ratio, and one whose deflate data is garbage after a valid gzip header.
        static Response gzipBomb();
        static Response corruptGzip();

        Response withHeader(QByteArray name, QByteArray value) const;
        // The body sent gzip-compressed, as Content-Encoding says.
        Response gzipped() const;
        Response delayed(int ms) const;
    };

    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    // "127.0.0.1:<port>" followed by `pathAndQuery` as it stands (no scheme).
    QString url(const QString &pathAndQuery) const;
    // "127.0.0.1:<port>" where nobody listens: a port taken from the system, then given back.
    static QString unusedHostAndPort();

    // Appends to the script; each request takes the next response.
    void enqueue(const Response &response);
    // Answers every request once the script is used up; at first a 404 with an empty body.
    void setFallback(const Response &response) { m_fallback = response; }
    // Answers every request by what it asks, in place of the script and the fallback: for
    // requests that arrive in no fixed order.
    using Responder = std::function<Response(const Request &request)>;
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    QList<Request> requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    // Connections accepted so far, and those still open.
    int connectionCount() const { return m_connectionCount; }
    int openConnectionCount() const { return int(m_connections.size()); }
    // Body bytes sent so far (for the endless body: how far the client let it run).
    qint64 bodyBytesSent() const { return m_bodyBytesSent; }

    // Spins the event loop until `count` requests have arrived; false on time-out.
    bool waitForRequests(int count, int timeoutMs = 5000);

Q_SIGNALS:
    void requestReceived(int index);

private:
    struct Connection {
        QByteArray buffer;
        bool answering = false; // a response is under way; later requests wait for it
    };

    void accept();
    void readRequests(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Response &response);
    void finishAnswer(QTcpSocket *socket);
    void feedEndless(QTcpSocket *socket);
    void forget(QTcpSocket *socket);
    static QByteArray head(const Response &response, bool chunked);

    QTcpServer m_server;
    QHash<QTcpSocket *, Connection> m_connections;
    QList<Response> m_script;
    Response m_fallback = Response::page({}, 404);
    Responder m_responder;
    QElapsedTimer m_clock;
    QList<Request> m_requests;
    int m_connectionCount = 0;
    qint64 m_bodyBytesSent = 0;
};
