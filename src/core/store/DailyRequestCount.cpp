/*
 * Counts requests per service base and UTC day in an SQLite file that several processes share, so
 * that a daily limit holds across all of them. The constructor opens the file and drops the days
 * before today. take() reads a day's count and raises it inside one immediate write transaction,
 * so that the check and the increment cannot interleave with another process. Any SQL failure
 * notes a trouble text, and once one is noted take() returns Failed at once.
 */
#include "core/store/DailyRequestCount.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Driver = u"QSQLITE"_s;

QString connectionName() {
    // Each instance gets a connection name of its own, because two instances using the same Qt SQL
    // connection name at once would clash.
    static quint64 opened = 0;
    return u"plotfinch-requests-%1"_s.arg(++opened);
}

// ISO text in yyyy-MM-dd form sorts in day order, which lets the purge compare days as plain
// strings.
QString today() {
    return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
}

} // namespace

DailyRequestCount::DailyRequestCount(const QString &folder)
    : m_path(QDir(folder).filePath(QString::fromUtf16(FileName))), m_connection(connectionName()) {
    if (!QSqlDatabase::isDriverAvailable(Driver)) {
        m_trouble =
            QCoreApplication::translate("AnswerStore", "Qt's SQLite driver is not installed");
        return;
    }
    if (!QDir().mkpath(folder)) {
        m_trouble = QCoreApplication::translate("AnswerStore", "its folder could not be created");
        return;
    }
    m_db = QSqlDatabase::addDatabase(Driver, m_connection);
    m_db.setDatabaseName(m_path);
    m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(BusyTimeoutMs));
    if (!m_db.open()) {
        giveUp(m_db.lastError());
        return;
    }
    if (!exec(u"PRAGMA journal_mode = WAL"_s) ||
        !exec(u"CREATE TABLE IF NOT EXISTS requests (day TEXT NOT NULL, service TEXT NOT NULL, "
              "count INTEGER NOT NULL, PRIMARY KEY (day, service)) WITHOUT ROWID"_s))
        return;
    QSqlQuery purge(m_db);
    purge.prepare(u"DELETE FROM requests WHERE day < ?"_s);
    purge.addBindValue(today());
    if (!purge.exec())
        giveUp(purge.lastError());
}

DailyRequestCount::~DailyRequestCount() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

DailyRequestCount::Take DailyRequestCount::take(const QString &base, qint64 limit) {
    if (!m_trouble.isEmpty() || !exec(u"BEGIN IMMEDIATE"_s))
        return Take::Failed;
    const QString day = today();
    QSqlQuery count(m_db);
    count.prepare(u"SELECT count FROM requests WHERE day = ? AND service = ?"_s);
    count.addBindValue(day);
    count.addBindValue(base);
    if (!count.exec()) {
        giveUp(count.lastError());
        return Take::Failed;
    }
    // A count at or above the limit ends the transaction with nothing changed. When there is no
    // row yet the count is zero, so the insert below starts it at one.
    if (count.next() && count.value(0).toLongLong() >= limit) {
        count.finish();
        exec(u"ROLLBACK"_s);
        return Take::LimitReached;
    }
    count.finish();
    QSqlQuery add(m_db);
    add.prepare(u"INSERT INTO requests (day, service, count) VALUES (?, ?, 1) "
                "ON CONFLICT (day, service) DO UPDATE SET count = count + 1"_s);
    add.addBindValue(day);
    add.addBindValue(base);
    if (!add.exec()) {
        giveUp(add.lastError());
        return Take::Failed;
    }
    return exec(u"COMMIT"_s) ? Take::Taken : Take::Failed;
}

bool DailyRequestCount::exec(const QString &statement) {
    QSqlQuery query(m_db);
    return query.exec(statement) || giveUp(query.lastError());
}

bool DailyRequestCount::giveUp(const QSqlError &error) {
    // Prefers SQLite's own words, and rolls back any transaction under way so that the file is not
    // left locked for other processes.
    m_trouble = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (m_db.isOpen())
        QSqlQuery(m_db).exec(u"ROLLBACK"_s);
    return false;
}
