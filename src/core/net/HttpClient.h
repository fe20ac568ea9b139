#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP client per use. Get() returns at once; exactly one of PageReceived or Error follows,
// on the thread that owns the client, unless Abort() cancels the request first. A new Get() may
// be started from inside the PageReceived or Error handler.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Error codes of the client's own. Every other code raised by Error is a
    // QNetworkReply::NetworkError (all of which are 0 or more).
    static constexpr int ErrorTimedOut = -1;      // no complete answer within the deadline
    static constexpr int ErrorBodyTooLarge = -2;  // the body grew beyond MaxBodyBytes
    static constexpr int ErrorMalformedBody = -3; // a chunked body that came out empty

    // A larger body is not buffered: the transfer is aborted and raises ErrorBodyTooLarge.
    static constexpr qint64 MaxBodyBytes = 1024 * 1024;
    static constexpr int DefaultTimeoutSeconds = 30;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // `url`: "host[:port]/path?query", or with "http://" or "https://" in front; without a scheme
    // it is plain HTTP on port 80 unless a port is given. Path and query are sent as they stand;
    // only characters that cannot appear in a request line (spaces, non-ASCII letters) go out
    // percent-encoded, non-ASCII ones as UTF-8. A Get() while a request is outstanding cancels
    // that one as Abort() does.
    void Get(const QString &url);

    // Cancels the outstanding request, if any, without raising PageReceived or Error.
    void Abort();

    // The deadline for a whole request, from Get() to the last byte of the body; 0 or less sets
    // none. A request still unfinished then is aborted and raises Error(ErrorTimedOut). Applies
    // from the next Get() on.
    void SetTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    int TimeoutSeconds() const { return m_timeoutSeconds; }

Q_SIGNALS:
    // The request has gone out (after its connection was set up): what a service counts as its
    // arrival, where the start of Get() can be a connection's set-up earlier.
    void RequestSent();
    // Raised whatever the HTTP status; `url` is the text given to Get().
    void PageReceived(const QString &url, int status, const HttpClient::Headers &headers,
                      const QByteArray &body);
    // The connection or the transfer failed, timed out or brought too large a body, a body that
    // could not be decoded, or a redirect that is not followed.
    void Error(int code);

private:
    void checkDeclaredLength();
    void readBody();
    void reportError(int code);
    void finish();
    void fail(int code);
    QNetworkReply *detach();

    QNetworkAccessManager *m_manager;
    // A request given up while the reply's head was due: Qt's network thread reads a head byte
    // by byte for as long as bytes keep coming, and hears of the abort only after that. Deleting
    // the manager would then wait up to five seconds for the thread.
    bool m_headAbandoned = false;
    QPointer<QNetworkReply> m_reply;
    QString m_url;
    QByteArray m_body;
    QByteArray m_userAgent;
    QTimer m_deadline;
    int m_timeoutSeconds = DefaultTimeoutSeconds;
};
