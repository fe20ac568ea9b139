#include "app/HttpClient.h"

#include "app/Platform.h"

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

// Errors of the connection or the transfer, as opposed to an HTTP status that Qt also reports as
// an error (404 is ContentNotFoundError) although the page itself arrived whole.
bool isTransportError(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError) ||
           error == QNetworkReply::ProtocolFailure;
}

} // namespace

HttpClient::HttpClient(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)),
      m_userAgent((Platform::DisplayName() + u'/' + Platform::ShortVersion()).toUtf8()) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(ErrorTimedOut); });
}

HttpClient::~HttpClient() {
    Abort();
}

void HttpClient::Get(const QString &url) {
    Abort();
    m_url = url;
    m_body.clear();

    QNetworkRequest request(requestUrl(url));
    request.setRawHeader("User-Agent", m_userAgent);
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(ReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpClient::checkDeclaredLength);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpClient::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &HttpClient::finish);
    if (m_timeoutSeconds > 0)
        m_deadline.start(std::chrono::seconds(m_timeoutSeconds));
}

void HttpClient::Abort() {
    if (!m_reply)
        return;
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

void HttpClient::finish() {
    m_body += m_reply->readAll();
    if (m_body.size() > MaxBodyBytes) {
        fail(ErrorBodyTooLarge);
        return;
    }
    // Taken before the signals, whose handlers may start the next Get() on this client.
    QNetworkReply *reply = detach();
    const QString url = m_url;
    QByteArray body = std::exchange(m_body, {});
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isTransportError(reply->error()))
        Q_EMIT PageReceived(url, status.toInt(), reply->rawHeaderPairs(), body);
    else
        Q_EMIT Error(int(reply->error()));
}
