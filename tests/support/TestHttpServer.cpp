/*
 * Serves scripted HTTP/1.1 answers on a local port. accept() registers each socket, and
 * readRequests() buffers its bytes until a whole request, head plus Content-Length body, is there;
 * it then records the request and picks the answer from the responder, the script queue in order,
 * or the fallback. answer() writes the answer in one of several shapes: whole, chunked, cut off
 * half-way, dropped, never sent, trickled a byte at a time, or an endless chunked body. A
 * connection answers one request at a time: its `answering` flag keeps later requests in the
 * buffer until finishAnswer() releases them.
 */
#include "support/TestHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

// The blank line that ends a request head.
constexpr QByteArrayView HeadEnd = "\r\n\r\n";
// The endless body is fed in chunks of this size while less than `EndlessBacklog` bytes wait in
// the socket, so a client that stops reading stops the server too instead of filling its memory.
constexpr qsizetype EndlessChunk = 64 * 1024;
constexpr qint64 EndlessBacklog = 4 * EndlessChunk;
// zlib's window bits for a gzip wrapper (15 bits of window, plus 16), its largest memory level,
// and the block a bomb is made of.
constexpr int GzipWindowBits = 15 + 16;
constexpr int GzipMemoryLevel = 9;
constexpr qsizetype GzipBlock = 1024 * 1024;
// Qt checks the ratio of a body once it has inflated 10 MiB of it.
constexpr qint64 BombInflatedBytes = 64 * 1024 * 1024;

// Used only for the status line; any code not listed goes out with the generic phrase "Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// `block` repeated `times` times, as a gzip body, deflated block by block so that the inflated
// size never has to fit in memory.
QByteArray gzipOf(const QByteArray &block, qint64 times) {
    // Zero-initialised, so zlib's allocator fields are null and zlib uses its default allocator.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, GzipMemoryLevel,
                 Z_DEFAULT_STRATEGY);
    QByteArray body;
    QByteArray out(GzipBlock, Qt::Uninitialized);
    for (qint64 left = times; left > 0; --left) {
        // Only the last block finishes the stream. For the bomb, 64 MiB over 1 MiB blocks gives 64
        // blocks: 63 are fed with Z_NO_FLUSH and the 64th with Z_FINISH.
        const int flush = left == 1 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData()));
        stream.avail_in = uInt(block.size());
        // Output is drained in GzipBlock pieces until deflate leaves room in the buffer, which
        // shows it has used all of this call's input.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            body.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return body;
}

} // namespace

// Returns the first header with that name, compared without regard to case, or an empty array when
// there is none.
QByteArray TestHttpServer::Request::header(QByteArrayView name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

TestHttpServer::Response TestHttpServer::Response::page(QByteArray body, int status) {
    Response r;
    r.body = std::move(body);
    r.status = status;
    return r;
}

TestHttpServer::Response TestHttpServer::Response::drop() {
    Response r;
    r.kind = Kind::Drop;
    return r;
}

TestHttpServer::Response TestHttpServer::Response::silent() {
    Response r;
    r.kind = Kind::Silent;
    return r;
}

// The head goes out first, then the body one byte per intervalMs.
TestHttpServer::Response TestHttpServer::Response::trickle(QByteArray body, int intervalMs) {
    Response r = page(std::move(body));
    r.kind = Kind::Trickle;
    r.intervalMs = intervalMs;
    return r;
}

TestHttpServer::Response TestHttpServer::Response::endless() {
    Response r;
    r.kind = Kind::Endless;
    return r;
}

TestHttpServer::Response TestHttpServer::Response::cutOff(QByteArray body) {
    Response r = page(std::move(body));
    r.kind = Kind::CutOff;
    return r;
}

// The body must already carry its chunk framing; it is written as it stands after a chunked head.
TestHttpServer::Response TestHttpServer::Response::chunked(QByteArray framed) {
    Response r = page(std::move(framed));
    r.kind = Kind::Chunked;
    return r;
}

TestHttpServer::Response TestHttpServer::Response::redirect(QByteArray location, int status) {
    return page({}, status).withHeader("Location", std::move(location));
}

// Built once and shared by every call: 64 MiB of zeros, deflated into a small body.
TestHttpServer::Response TestHttpServer::Response::gzipBomb() {
    static const QByteArray body =
        gzipOf(QByteArray(GzipBlock, '\0'), BombInflatedBytes / GzipBlock);
    return page(body).withHeader("Content-Encoding", "gzip");
}

// Returns a copy whose body is the gzip of this body, with Content-Encoding added.
TestHttpServer::Response TestHttpServer::Response::gzipped() const {
    Response r = withHeader("Content-Encoding", "gzip");
    r.body = gzipOf(body, 1);
    return r;
}

TestHttpServer::Response TestHttpServer::Response::corruptGzip() {
    // A valid gzip header, then bytes that are no deflate data.
    QByteArray body("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    body += QByteArray(64, '\xff');
    return page(std::move(body)).withHeader("Content-Encoding", "gzip");
}

TestHttpServer::Response TestHttpServer::Response::withHeader(QByteArray name,
                                                              QByteArray value) const {
    // Appends the header, so a name given twice is sent twice.
    Response r = *this;
    r.headers.append({std::move(name), std::move(value)});
    return r;
}

TestHttpServer::Response TestHttpServer::Response::delayed(int ms) const {
    Response r = *this;
    r.delayMs = ms;
    return r;
}

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent) {
    m_clock.start();
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::accept);
    // Port 0 lets the system pick a free port.
    m_server.listen(QHostAddress::LocalHost, 0);
}

// Each socket is cut off from this object first, so aborting it does not run forget() while the
// keys are walked; the socket is then deleted directly.
TestHttpServer::~TestHttpServer() {
    m_server.close();
    const auto sockets = m_connections.keys();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

QString TestHttpServer::hostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString TestHttpServer::url(const QString &pathAndQuery) const {
    return hostAndPort() + pathAndQuery;
}

// The probe closes when it goes out of scope, so the port it names had no listener at that moment.
QString TestHttpServer::unusedHostAndPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
}

void TestHttpServer::enqueue(const Response &response) {
    m_script.append(response);
}

// Spins the event loop until requestCount() reaches count or the time runs out, and returns
// whether it was reached.
bool TestHttpServer::waitForRequests(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return requestCount() >= count; }, timeoutMs);
}

void TestHttpServer::accept() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Without it the one-write answers still wait for the client's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Each connection starts with an empty buffer and not answering.
        m_connections.insert(socket, {});
        ++m_connectionCount;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    }
}

// remove() returns how many entries it removed, so a socket that was already forgotten is not
// scheduled for deletion a second time.
void TestHttpServer::forget(QTcpSocket *socket) {
    if (m_connections.remove(socket))
        socket->deleteLater();
}

void TestHttpServer::readRequests(QTcpSocket *socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    // Bytes are buffered even while a request is being answered, so a pipelined request waits
    // there for finishAnswer().
    it->buffer += socket->readAll();
    if (it->answering)
        return;

    const qsizetype headEnd = it->buffer.indexOf(HeadEnd);
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = it->buffer.left(headEnd).split('\n');
    Request request;
    // A line may end in "\r\n" or in "\n"; a trailing '\r' is dropped.
    request.requestLine = lines.first().chopped(lines.first().endsWith('\r') ? 1 : 0);
    const qsizetype firstSpace = request.requestLine.indexOf(' ');
    const qsizetype lastSpace = request.requestLine.lastIndexOf(' ');
    request.method = request.requestLine.left(firstSpace);
    // The target is what lies between the first and the last space. For example, "GET /geo?a=1
    // HTTP/1.1" gives "/geo?a=1"; with fewer than two spaces the target stays empty.
    if (firstSpace > 0 && lastSpace > firstSpace)
        request.target = request.requestLine.mid(firstSpace + 1, lastSpace - firstSpace - 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or that start with one, are skipped.
        if (colon > 0)
            request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // A missing Content-Length gives 0, so a request without it ends at the blank line.
    const qsizetype bodyLength = request.header("Content-Length").toLongLong();
    const qsizetype requestEnd = headEnd + HeadEnd.size() + bodyLength;
    if (it->buffer.size() < requestEnd)
        return;
    request.body = it->buffer.mid(headEnd + HeadEnd.size(), bodyLength);
    // Only this request is removed from the buffer; any bytes after it stay for the next round.
    it->buffer.remove(0, requestEnd);
    it->answering = true;

    request.arrivedNs = m_clock.nsecsElapsed();
    m_requests.append(request);
    // A responder, when one is set, answers every request and leaves the script untouched.
    // Otherwise the script is used in order, and the fallback once it is empty.
    const Response response = m_responder          ? m_responder(request)
                              : m_script.isEmpty() ? m_fallback
                                                   : m_script.takeFirst();
    // Emits the index of this request in m_requests.
    Q_EMIT requestReceived(int(m_requests.size()) - 1);

    if (response.delayMs > 0) {
        // The socket is the timer's context, so the timer never fires once the socket is deleted.
        // answer() still checks the map, because the socket may have disconnected and only be
        // waiting for deleteLater.
        QTimer::singleShot(response.delayMs, socket,
                           [this, socket, response] { answer(socket, response); });
    } else {
        answer(socket, response);
    }
}

// Adds an XML Content-Type unless the response names its own. A chunked answer carries
// Transfer-Encoding in place of Content-Length.
QByteArray TestHttpServer::head(const Response &response, bool chunked) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                     reasonPhrase(response.status) + "\r\n";
    bool hasContentType = false;
    for (const auto &[name, value] : response.headers) {
        hasContentType |= name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    if (!hasContentType)
        out += "Content-Type: text/xml; charset=UTF-8\r\n";
    if (chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    return out + "\r\n";
}

void TestHttpServer::answer(QTcpSocket *socket, const Response &response) {
    if (!m_connections.contains(socket))
        return; // the client left during the delay
    switch (response.kind) {
    case Response::Kind::Full:
        socket->write(head(response, false) + response.body);
        m_bodyBytesSent += response.body.size();
        finishAnswer(socket);
        return;
    case Response::Kind::Chunked:
        socket->write(head(response, true) + response.body);
        m_bodyBytesSent += response.body.size();
        finishAnswer(socket);
        return;
    // The head still announces the whole length, so the client receives a short body: a 10-byte
    // body declares 10 and sends 5 before the close.
    case Response::Kind::CutOff: {
        const QByteArray half = response.body.left(response.body.size() / 2);
        socket->write(head(response, false) + half);
        m_bodyBytesSent += half.size();
        socket->disconnectFromHost();
        return;
    }
    case Response::Kind::Drop:
        socket->disconnectFromHost();
        return;
    // Nothing is written and the connection stays marked as answering, so no later request on it
    // gets an answer.
    case Response::Kind::Silent:
        return;
    case Response::Kind::Trickle: {
        socket->write(head(response, false));
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        // `sent` counts the bytes written so far. Once it reaches the body's size, the next tick
        // removes the timer and releases the connection.
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent, response] {
            if (*sent < response.body.size()) {
                socket->write(response.body.mid((*sent)++, 1));
                ++m_bodyBytesSent;
                return;
            }
            timer->deleteLater();
            timer->stop();
            finishAnswer(socket);
        });
        timer->start(response.intervalMs);
        return;
    }
    case Response::Kind::Endless:
        socket->write(head(response, true));
        // Each bytesWritten refills the backlog, so the body keeps flowing for as long as the
        // client reads and stays connected.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feedEndless(socket); });
        feedEndless(socket);
        return;
    }
}

void TestHttpServer::feedEndless(QTcpSocket *socket) {
    // One chunk is its size line in hex, then EndlessChunk 'x' bytes; 64 KiB gives the size line
    // "10000".
    static const QByteArray chunk =
        QByteArray::number(EndlessChunk, 16) + "\r\n" + QByteArray(EndlessChunk, 'x') + "\r\n";
    while (socket->state() == QAbstractSocket::ConnectedState &&
           socket->bytesToWrite() < EndlessBacklog) {
        socket->write(chunk);
        m_bodyBytesSent += EndlessChunk;
    }
}

// Parsing the next request is queued instead of called here, so it runs only after the current
// answer's call stack has returned.
void TestHttpServer::finishAnswer(QTcpSocket *socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->answering = false;
    // A request that arrived while this one was answered waits in the buffer.
    if (!it->buffer.isEmpty())
        QTimer::singleShot(0, socket, [this, socket] { readRequests(socket); });
}
