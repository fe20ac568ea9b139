/*
 * Tests HttpClient against TestHttpServer, a local scripted server, and against a raw-socket
 * service that sends an endless response head. Each test starts a server, queues responses or sets
 * a fallback, makes a client and attaches an Outcome before calling Get. It then waits for the
 * first PageReceived or Error and checks the spies and the requests the server recorded. The cases
 * cover pages of any status, the User-Agent, the request target sent unchanged, transport and
 * content errors, rejected redirects, a new Get from inside a handler, a deadline over the whole
 * request, the body-size cap, silent cancellation, and quick destruction while Qt is still reading
 * a head.
 */
#include "core/net/ApplicationIdentity.h"
#include "core/net/HttpClient.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using Response = TestHttpServer::Response;

Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

// Generous: the sanitizer build is slow, and every wait ends as soon as its condition holds.
constexpr int WaitMs = 10000;
// The trickle rows are sized around this one-second deadline: 50 bytes at 100 ms each take 5 s,
// while 5 bytes at 20 ms each take about 0.1 s.
constexpr int DeadlineSeconds = 1;

// Both signals of one client, and the wait for the first of them.
struct Outcome {
    // The spies are made here, before any Get, so no emission can be missed.
    explicit Outcome(HttpClient &client)
        : pages(&client, &HttpClient::PageReceived), errors(&client, &HttpClient::Error) {}

    // Sums both spies, and getFromInsideHandler uses this sum to tell the first signal from the
    // second.
    int count() const { return int(pages.count() + errors.count()); }
    bool wait() {
        // qWaitFor runs the event loop while it polls, so queued signals are delivered during the
        // wait. It returns false if neither signal came within WaitMs.
        return QTest::qWaitFor([this] { return count() > 0; }, WaitMs);
    }
    // Reads the first argument of the first Error emission as its code, or 0 when no error was
    // raised.
    int errorCode() const { return errors.isEmpty() ? 0 : errors.first().at(0).toInt(); }

    QSignalSpy pages;
    QSignalSpy errors;
};

// A service on 127.0.0.1 that answers its first connection with a status line and then header
// lines without end, as fast as the connection takes them. It runs on a thread of its own, so
// that it goes on sending while the test's thread is held.
class EndlessHeadService {
public:
    // sin_port is zero after value-initialization, so bind takes any free loopback port and
    // getsockname reads that port back. If any step fails, m_port stays 0.
    EndlessHeadService() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
            ::listen(m_listener, 1) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        // The thread starts only after m_listener, created in its member initializer, has been
        // bound and set listening.
        m_thread = std::thread([this] { serve(); });
    }
    // shutdown rather than close makes a blocked accept or send return while the descriptors stay
    // valid. They are closed only after join, so the serving thread never uses a closed
    // descriptor.
    ~EndlessHeadService() {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        // m_peer is read once into a local, since the serving thread may set it at any time. It
        // stays -1 if no connection was accepted.
        if (const int peer = m_peer; peer >= 0)
            ::shutdown(peer, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
        if (m_peer >= 0)
            ::close(m_peer);
    }
    EndlessHeadService(const EndlessHeadService &) = delete;
    EndlessHeadService &operator=(const EndlessHeadService &) = delete;

    QString hostAndPort() const { return u"127.0.0.1:%1"_s.arg(m_port); }
    // An atomic load, because the serving thread adds to m_sent while the test thread reads it.
    qint64 bytesSent() const { return m_sent; }

private:
    void serve() {
        // Only the first connection is ever accepted and served.
        const int peer = ::accept(m_listener, nullptr, nullptr);
        if (peer < 0)
            return;
        m_peer = peer;
        char request[4096];
        // A single recv only waits for the client to have sent something. The request is never
        // parsed or checked to be complete.
        if (::recv(peer, request, sizeof request, 0) <= 0)
            return;
        const std::string status = "HTTP/1.1 200 OK\r\n";
        const std::string line = "X-Padding: " + std::string(64, 'x') + "\r\n";
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE in
        // the test process.
        if (::send(peer, status.data(), status.size(), MSG_NOSIGNAL) <= 0)
            return;
        // Sends header lines until the destructor sets m_stop, or until a send fails after the
        // peer is shut down or closes.
        while (!m_stop) {
            const ssize_t sent = ::send(peer, line.data(), line.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            m_sent += sent;
        }
    }

    int m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    quint16 m_port = 0;
    // Atomic because the serving thread writes it and the destructor reads it.
    std::atomic<int> m_peer{-1};
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// Each slot with a _data companion runs once per row added there, fetching that row's columns.
class TestHttpClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageReceivedWhateverTheStatus_data();
    void pageReceivedWhateverTheStatus();
    void sendsTheApplicationAsUserAgent();
    void sendsPathAndQueryAsTheyStand_data();
    void sendsPathAndQueryAsTheyStand();
    void transportFailureRaisesError_data();
    void transportFailureRaisesError();
    void getFromInsideHandler_data();
    void getFromInsideHandler();
    void deadlineCoversTheWholeRequest_data();
    void deadlineCoversTheWholeRequest();
    void bodyCap_data();
    void bodyCap();
    void cancelRaisesNothing_data();
    void cancelRaisesNothing();
    void abortWhileTheHeadArrivesHoldsNothingUp();
};

void TestHttpClient::pageReceivedWhateverTheStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("compressed");

    QTest::newRow("200") << 200 << QByteArray("<GeocodeResponse><status>OK</status>") << false;
    QTest::newRow("404") << 404 << QByteArray("no such page") << false;
    // A 500 with no body is still delivered as a page, with an empty byte array as its body.
    QTest::newRow("500, empty body") << 500 << QByteArray() << false;
    // Several times the read buffer: Qt reports the status as an error only once all of it came.
    QTest::newRow("404, long compressed body")
        << 404
        << QByteArray("<GeocodeResponse><status>ZERO_RESULTS</status>").leftJustified(300'000)
        << true;
}

void TestHttpClient::pageReceivedWhateverTheStatus() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, compressed);
    TestHttpServer server;
    // The extra header shows that response headers are passed on with the page.
    const Response served = Response::page(body, status).withHeader("X-Served-By", "test");
    server.enqueue(compressed ? served.gzipped() : served);
    HttpClient client;
    Outcome outcome(client);

    const QString url = server.url(u"/page"_s);
    client.Get(url);
    QVERIFY(outcome.wait());

    QCOMPARE(outcome.errors.count(), 0);
    QCOMPARE(outcome.pages.count(), 1);
    // PageReceived carries, in order, the URL, the status, the headers and the body.
    const QList<QVariant> page = outcome.pages.first();
    // The URL comes back exactly as it was given to Get.
    QCOMPARE(page.at(0).toString(), url);
    QCOMPARE(page.at(1).toInt(), status);
    const auto headers = page.at(2).value<HttpClient::Headers>();
    QVERIFY(headers.contains(qMakePair(QByteArray("X-Served-By"), QByteArray("test"))));
    QCOMPARE(page.at(3).toByteArray(), body);
}

void TestHttpClient::sendsTheApplicationAsUserAgent() {
    TestHttpServer server;
    server.enqueue(Response::page("ok"));
    HttpClient client;
    Outcome outcome(client);

    client.Get(server.url(u"/"_s));
    QVERIFY(outcome.wait());

    QCOMPARE(server.requestCount(), 1);
    // The agent is a fixed application name, a slash, and ApplicationIdentity::version().
    const QString expected = u"plotfinch/"_s + ApplicationIdentity::version();
    QCOMPARE(QString::fromUtf8(server.requests().first().userAgent()), expected);
}

void TestHttpClient::sendsPathAndQueryAsTheyStand_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QByteArray>("expected");

    // The percent escapes must reach the server as written, neither decoded nor escaped a second
    // time.
    const QString geocode =
        u"/maps/api/geocode/xml?address=Hauptstra%C3%9Fe+5,12345+M%C3%BCnchen,Deutschland"
        u"&sensor=false"_s;
    QTest::newRow("escaped address, no scheme") << QString() << geocode << geocode.toUtf8();
    QTest::newRow("escaped address, http://") << u"http://"_s << geocode << geocode.toUtf8();
    QTest::newRow("empty address")
        << QString() << u"/maps/api/geocode/xml?address=,+,&sensor=false"_s
        << QByteArray("/maps/api/geocode/xml?address=,+,&sensor=false");
    QTest::newRow("escaped delimiters") << QString() << u"/xml?address=A%26B%23C%25D+%2B&k=v"_s
                                        << QByteArray("/xml?address=A%26B%23C%25D+%2B&k=v");
    QTest::newRow("reserved characters") << QString() << u"/a;b/c?q=$!'()*+,;=:@/?&x=~-._"_s
                                         << QByteArray("/a;b/c?q=$!'()*+,;=:@/?&x=~-._");
    // An empty path and query go out as "/".
    QTest::newRow("no path") << QString() << QString() << QByteArray("/");
    // Raw non-ASCII letters cannot stand in a request line: they go out as UTF-8 escapes.
    QTest::newRow("non-ASCII letter")
        << QString() << u"/xml?address=Caf\u00e9"_s << QByteArray("/xml?address=Caf%C3%A9");
}

void TestHttpClient::sendsPathAndQueryAsTheyStand() {
    QFETCH(QString, scheme);
    QFETCH(QString, pathAndQuery);
    QFETCH(QByteArray, expected);
    TestHttpServer server;
    server.enqueue(Response::page("ok"));
    HttpClient client;
    Outcome outcome(client);

    client.Get(scheme + server.url(pathAndQuery));
    QVERIFY(outcome.wait());

    QCOMPARE(outcome.pages.count(), 1);
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.requests().first().target, expected);
    // The whole request line is compared, not only the target.
    QCOMPARE(server.requests().first().requestLine, "GET " + expected + " HTTP/1.1");
}

void TestHttpClient::transportFailureRaisesError_data() {
    QTest::addColumn<bool>("listening");
    QTest::addColumn<Response>("response");
    QTest::addColumn<int>("code");

    // With listening false, the client is sent to unusedHostAndPort, where nothing accepts the
    // connection.
    QTest::newRow("refused connection")
        << false << Response() << int(QNetworkReply::ConnectionRefusedError);
    QTest::newRow("dropped connection")
        << true << Response::drop() << int(QNetworkReply::RemoteHostClosedError);
    // The status line has arrived, but not the whole page.
    QTest::newRow("closed within the body") << true << Response::cutOff(QByteArray(100, 'x'))
                                            << int(QNetworkReply::RemoteHostClosedError);
    // Refused by Qt, which then never finishes the reply: the error must end it.
    QTest::newRow("gzip bomb") << true << Response::gzipBomb()
                               << int(QNetworkReply::UnknownContentError);
    QTest::newRow("corrupt gzip body")
        << true << Response::corruptGzip() << int(QNetworkReply::UnknownContentError);
    // Qt reads "zz" as the size 0 of the last chunk, and would pass on an empty body.
    QTest::newRow("malformed chunk size")
        << true << Response::chunked("zz\r\n<location>\r\n0\r\n\r\n")
        << HttpClient::ErrorMalformedBody;
    // A redirect to any of these non-HTTP schemes is not followed and ends in
    // ProtocolUnknownError.
    for (const char *target :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/xml,<location>", "javascript:x()"})
        QTest::addRow("redirect to %s", target)
            << true << Response::redirect(target) << int(QNetworkReply::ProtocolUnknownError);
}

void TestHttpClient::transportFailureRaisesError() {
    QFETCH(bool, listening);
    QFETCH(Response, response);
    QFETCH(int, code);
    TestHttpServer server;
    server.setFallback(response);
    HttpClient client;
    Outcome outcome(client);

    // The server runs in every row, but in the refused row its own address is not used.
    const QString hostAndPort =
        listening ? server.hostAndPort() : TestHttpServer::unusedHostAndPort();
    client.Get(hostAndPort + u"/page"_s);
    QVERIFY(outcome.wait());

    QCOMPARE(outcome.pages.count(), 0);
    QCOMPARE(outcome.errors.count(), 1);
    // The error code is compared as an int, so Qt's reply codes and HttpClient's own codes share
    // one column.
    QCOMPARE(outcome.errorCode(), code);
}

void TestHttpClient::getFromInsideHandler_data() {
    QTest::addColumn<Response>("first");

    // A 404 still arrives as a page, so the second Get starts from a PageReceived handler.
    QTest::newRow("after a page") << Response::page("first", 404);
    // An endless body ends in an error, as bodyCap shows, so the second Get starts from an Error
    // handler.
    QTest::newRow("after an error") << Response::endless();
}

void TestHttpClient::getFromInsideHandler() {
    QFETCH(Response, first);
    TestHttpServer server;
    server.enqueue(first);
    server.enqueue(Response::page("second"));
    HttpClient client;
    Outcome outcome(client);
    // The spies were connected before these handlers, so the first signal has already been counted
    // when the handler runs and count() is 1. The second request's own signal finds 2 and starts
    // nothing further.
    auto getSecond = [&] {
        if (outcome.count() == 1)
            client.Get(server.url(u"/second"_s));
    };
    connect(&client, &HttpClient::PageReceived, &client, getSecond);
    connect(&client, &HttpClient::Error, &client, getSecond);

    client.Get(server.url(u"/first"_s));
    // QTRY_COMPARE_WITH_TIMEOUT runs the event loop between checks, so the second request can
    // finish.
    QTRY_COMPARE_WITH_TIMEOUT(outcome.count(), 2, WaitMs);

    // Only the last page is checked, because the first outcome may have been an error rather than
    // a page.
    QCOMPARE(outcome.pages.last().at(0).toString(), server.url(u"/second"_s));
    QCOMPARE(outcome.pages.last().at(3).toByteArray(), "second");
    QCOMPARE(server.requests().at(0).target, "/first");
    QCOMPARE(server.requests().at(1).target, "/second");
}

void TestHttpClient::deadlineCoversTheWholeRequest_data() {
    QTest::addColumn<Response>("response");
    QTest::addColumn<bool>("timesOut");

    // The server takes the request and never answers, so only the deadline can end it.
    QTest::newRow("silent server") << Response::silent() << true;
    // A byte every 100 ms never leaves the connection idle, yet takes 5 s in all.
    QTest::newRow("trickling body") << Response::trickle(QByteArray(50, 'x'), 100) << true;
    QTest::newRow("slow but in time") << Response::trickle("<ok/>", 20) << false;
}

void TestHttpClient::deadlineCoversTheWholeRequest() {
    QFETCH(Response, response);
    QFETCH(bool, timesOut);
    TestHttpServer server;
    server.enqueue(response);
    HttpClient client;
    client.SetTimeoutSeconds(DeadlineSeconds);
    Outcome outcome(client);

    client.Get(server.url(u"/slow"_s));
    QVERIFY(outcome.wait());

    if (timesOut) {
        QCOMPARE(outcome.pages.count(), 0);
        QCOMPARE(outcome.errors.count(), 1);
        QCOMPARE(outcome.errorCode(), HttpClient::ErrorTimedOut);
        // After a timeout the client must also close the connection, which the server sees as zero
        // open connections.
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnectionCount(), 0, WaitMs);
    } else {
        QCOMPARE(outcome.pages.first().at(3).toByteArray(), response.body);
        // The deadline of a finished request must not fire later on.
        QTest::qWait(DeadlineSeconds * 1000 + 500);
        QCOMPARE(outcome.count(), 1);
    }
}

void TestHttpClient::bodyCap_data() {
    QTest::addColumn<Response>("response");
    QTest::addColumn<bool>("tooLarge");

    // An endless chunked body gives no length in advance, so the cap has to be enforced while the
    // body is read.
    QTest::newRow("endless chunked body") << Response::endless() << true;
    QTest::newRow("declared one byte too large")
        << Response::page(QByteArray(HttpClient::MaxBodyBytes + 1, 'x')) << true;
    // The cap includes its own size: a body of exactly MaxBodyBytes bytes is delivered whole.
    QTest::newRow("exactly at the cap")
        << Response::page(QByteArray(HttpClient::MaxBodyBytes, 'x')) << false;
}

void TestHttpClient::bodyCap() {
    QFETCH(Response, response);
    QFETCH(bool, tooLarge);
    TestHttpServer server;
    server.enqueue(response);
    HttpClient client;
    Outcome outcome(client);

    client.Get(server.url(u"/big"_s));
    QVERIFY(outcome.wait());

    if (tooLarge) {
        QCOMPARE(outcome.pages.count(), 0);
        QCOMPARE(outcome.errors.count(), 1);
        QCOMPARE(outcome.errorCode(), HttpClient::ErrorBodyTooLarge);
        // An endless transfer is abandoned, not drained in the background.
        if (response.kind == Response::Kind::Endless)
            QTRY_COMPARE_WITH_TIMEOUT(server.openConnectionCount(), 0, WaitMs);
    } else {
        QCOMPARE(outcome.errors.count(), 0);
        QCOMPARE(outcome.pages.first().at(3).toByteArray().size(), HttpClient::MaxBodyBytes);
    }
}

void TestHttpClient::cancelRaisesNothing_data() {
    QTest::addColumn<bool>("byNewGet");

    QTest::newRow("Abort") << false;
    QTest::newRow("new Get") << true;
}

void TestHttpClient::cancelRaisesNothing() {
    QFETCH(bool, byNewGet);
    TestHttpServer server;
    // A 300 ms delay keeps the first response pending while it is cancelled.
    server.enqueue(Response::page("late").delayed(300));
    server.enqueue(Response::page("next"));
    HttpClient client;
    Outcome outcome(client);

    client.Get(server.url(u"/cancelled"_s));
    // Waiting until the server has the request makes the cancel hit a request already in flight,
    // not one that was never sent.
    QVERIFY(server.waitForRequests(1, WaitMs));
    // In the "new Get" row nothing is aborted, so the second Get alone must cancel the first.
    if (!byNewGet)
        client.Abort();
    // A stale signal of the cancelled request would arrive before the next page.
    client.Get(server.url(u"/next"_s));
    QVERIFY(outcome.wait());
    // Waits until one connection counts as closed, which gives any late signal from the cancelled
    // request time to reach the spies before they are checked.
    QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount() - server.openConnectionCount(), 1, WaitMs);

    QCOMPARE(outcome.errors.count(), 0);
    QCOMPARE(outcome.pages.count(), 1);
    QCOMPARE(outcome.pages.first().at(3).toByteArray(), "next");
}

// Qt's network thread reads a head for as long as it keeps coming, and hears of an abort only
// after that: the client still goes at once, where deleting its manager would wait five seconds
// for that thread, and so would the end of the process.
void TestHttpClient::abortWhileTheHeadArrivesHoldsNothingUp() {
    EndlessHeadService service;
    // Held by unique_ptr so the client can be destroyed at a chosen moment and the destruction
    // timed.
    auto client = std::make_unique<HttpClient>();
    Outcome outcome(*client);
    client->Get(service.hostAndPort() + u"/endless-head"_s);
    // Once more than 256 KiB of head has gone out, Qt's network thread is known to be busy reading
    // the head.
    QTRY_VERIFY_WITH_TIMEOUT(service.bytesSent() > 256 * 1024, WaitMs);

    client->Abort();
    QElapsedTimer clock;
    clock.start();
    // Destroys the client, and the clock measures how long that takes.
    client.reset();

    // The 2000 ms limit sits well under the five-second wait described above, and the elapsed time
    // is printed if the check fails.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // An abort raises neither a page nor an error.
    QCOMPARE(outcome.count(), 0);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
