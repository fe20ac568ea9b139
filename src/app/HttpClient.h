#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP client per use. Get() returns at once; exactly one of PageReceived or Error follows,
// on the GUI thread. A new Get() may be started from inside the PageReceived handler.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // `url`: "host[:port]/path?query", or with "http://" or "https://" in front; without a scheme
    // it is plain HTTP on port 80 unless a port is given. Path and query are sent as they stand.
    void Get(const QString &url);

Q_SIGNALS:
    void PageReceived(const QString &url, int status, const HttpClient::Headers &headers,
                      const QByteArray &body);
    void Error(int code);

private:
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
};
