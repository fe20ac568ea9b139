#include "core/net/HttpClient.h"

#include "core/net/ApplicationIdentity.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <chrono>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// How much of the body Qt may hold for us before we take it: the cap is checked on what we have
// taken, so without this limit Qt buffers a fast endless body far past the cap before readyRead
// is handled.
constexpr qint64 ReadBufferBytes = 64 * 1024;

// A text without a scheme is "host[:port]/path?query" over plain HTTP. The path and query are
// parsed tolerantly so that their percent-escapes and delimiters stay exactly as given.
QUrl requestUrl(const QString &text) {
    static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    const QString full = scheme.match(text).hasMatch() ? text : u"http://"_s + text;
    return QUrl::fromEncoded(full.toUtf8(), QUrl::TolerantMode);
}

// Qt raises an error for an HTTP status of 400 or more as well, once the page has arrived whole;
// only errors of the connection itself (codes below 100) come with no page at all.
bool isStatusReport(const QNetworkReply &reply, QNetworkReply::NetworkError error) {
    return error > QNetworkReply::UnknownNetworkError &&
           reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400;
}

} // namespace

HttpClient::HttpClient(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)),
      m_userAgent(
          (ApplicationIdentity::Name.toString() + u'/' + ApplicationIdentity::version()).toUtf8()) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(ErrorTimedOut); });
}

HttpClient::~HttpClient() {
    Abort();
    if (!m_headAbandoned)
        return;
    // The manager stays to the end of the process, which its thread does not hold up; it is
    // kept where it can still be reached, as what it is: set aside, not lost.
    static QList<QNetworkAccessManager *> setAside;
    m_manager->setParent(nullptr);
    setAside.append(m_manager);
}

void HttpClient::Get(const QString &url) {
    Abort();
    m_url = url;
    m_body.clear();

    QNetworkRequest request(requestUrl(url));
    request.setRawHeader("User-Agent", m_userAgent);
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(ReadBufferBytes);
    connect(m_reply, &QNetworkReply::requestSent, this, &HttpClient::RequestSent);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpClient::checkDeclaredLength);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpClient::readBody);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &HttpClient::reportError);
    connect(m_reply, &QNetworkReply::finished, this, &HttpClient::finish);
    if (m_timeoutSeconds > 0)
        m_deadline.start(std::chrono::seconds(m_timeoutSeconds));
}

void HttpClient::Abort() {
    if (!m_reply)
        return;
    if (!m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        m_headAbandoned = true;
    detach()->abort();
    m_body.clear();
}

// The reply leaves the client's hands: no more of its signals reach us, and it is deleted once
// control is back in the event loop, never inside its own signal.
QNetworkReply *HttpClient::detach() {
    m_deadline.stop();
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    reply->deleteLater();
    return reply;
}

void HttpClient::fail(int code) {
    Abort();
    Q_EMIT Error(code);
}

void HttpClient::checkDeclaredLength() {
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxBodyBytes)
        fail(ErrorBodyTooLarge);
}

void HttpClient::readBody() {
    m_body += m_reply->readAll();
    if (m_body.size() > MaxBodyBytes)
        fail(ErrorBodyTooLarge);
}

// Every error ends the request here, at once: some are never followed by `finished` (a body that
// Qt refuses to inflate as a compression bomb, while the read buffer is limited).
void HttpClient::reportError(int code) {
    if (isStatusReport(*m_reply, QNetworkReply::NetworkError(code))) {
        finish();
        return;
    }
    // Aborting a reply that has failed already only makes Qt complain; deleting it ends what is
    // left of its transfer.
    detach();
    m_body.clear();
    Q_EMIT Error(code);
}

void HttpClient::finish() {
    m_body += m_reply->readAll();
    if (m_body.size() > MaxBodyBytes) {
        fail(ErrorBodyTooLarge);
        return;
    }
    // Qt reads a chunk size it cannot parse as 0, the size of the last chunk: such a body comes
    // out empty and without an error. A service that means an empty page sends Content-Length: 0.
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() ||
        (m_body.isEmpty() &&
         m_reply->rawHeader("Transfer-Encoding").toLower().contains("chunked"))) {
        fail(ErrorMalformedBody);
        return;
    }
    // Taken before the signal, whose handler may start the next Get() on this client.
    QNetworkReply *reply = detach();
    const QString url = m_url;
    QByteArray body = std::exchange(m_body, {});
    Q_EMIT PageReceived(url, status.toInt(), reply->rawHeaderPairs(), body);
}
