#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// The requests sent to each service base on each day (UTC), kept in an SQLite file so that
// every process on the machine, the window and the command line alike, counts into the same
// figure. Each request is counted in a write transaction of its own before it is sent, so that
// two processes at the same limit never both send the last request it allows. Days before today
// are removed when the file opens.
class DailyRequestCount {
public:
    static constexpr char16_t FileName[] = u"requests.sqlite";
    // How long a count waits for another process that holds the file.
    static constexpr int BusyTimeoutMs = 5000;

    enum class Take { Taken, LimitReached, Failed };

    // Opens (and if need be creates) the file in `folder`.
    explicit DailyRequestCount(const QString &folder);
    ~DailyRequestCount();
    DailyRequestCount(const DailyRequestCount &) = delete;
    DailyRequestCount &operator=(const DailyRequestCount &) = delete;

    // Counts one request to `base` today, unless `limit` are counted already.
    Take take(const QString &base, qint64 limit);

    // The file, as named to the user.
    QString path() const { return m_path; }
    // Empty until the file fails; then why, in a few words.
    QString trouble() const { return m_trouble; }

private:
    bool exec(const QString &statement);
    bool giveUp(const QSqlError &error);

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    QString m_trouble;
};
