#pragma once

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>

// A database of the test's own on the suite's throwaway PostgreSQL server (scripts/test-postgres,
// which CTest starts for the tests that need it), dropped again at the end, and a connection to it
// to look into a store or to act as another user of it. Without a server, ready() is false and
// why() says so, for QSKIP.
class TestPostgres {
public:
    TestPostgres() : m_name(QStringLiteral("test-pg-") + QString::number(++opened())) {
        const QString folder = qEnvironmentVariable("PLOTFINCH_TEST_POSTGRES");
        const QString server = read(folder + QStringLiteral("/uri"));
        m_password = read(folder + QStringLiteral("/password"));
        if (folder.isEmpty() || server.isEmpty()) {
            m_why = QStringLiteral("no PostgreSQL server for the tests (scripts/test-postgres "
                                   "starts one; ctest does so for the tests that need it)");
            return;
        }
        m_database = QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
        const QUrl url(server);
        m_uri = url.resolved(QUrl(QStringLiteral("/") + m_database)).toString();
        if (!connect(url, m_admin, url.path().mid(1)) ||
            !query(m_admin, QStringLiteral("CREATE DATABASE ") + m_database) ||
            !connect(url, m_name, m_database))
            m_why =
                QStringLiteral("the PostgreSQL server for the tests cannot be used: ") + m_error;
    }
    ~TestPostgres() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        if (QSqlDatabase::contains(m_admin)) {
            query(m_admin,
                  QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
            QSqlDatabase::database(m_admin, false).close();
            QSqlDatabase::removeDatabase(m_admin);
        }
    }
    TestPostgres(const TestPostgres &) = delete;
    TestPostgres &operator=(const TestPostgres &) = delete;

    bool ready() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    // The database's URI, without a password; the password libpq is to find elsewhere.
    QString uri() const { return m_uri; }
    QString password() const { return m_password; }

    bool exec(const QString &statement) { return query(m_name, statement); }
    // The first column of the first row the statement gives; invalid when it fails.
    QVariant value(const QString &statement) {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(statement) && query.next() ? query.value(0) : QVariant();
    }

private:
    static int &opened() {
        static int count = 0;
        return count;
    }
    static QString read(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }
    bool connect(const QUrl &url, const QString &name, const QString &database) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        db.setPort(url.port());
        db.setUserName(url.userName());
        db.setPassword(m_password);
        db.setDatabaseName(database);
        if (!db.open())
            m_error = db.lastError().text();
        return db.isOpen();
    }
    bool query(const QString &connection, const QString &statement) {
        QSqlQuery query(QSqlDatabase::database(connection, false));
        const bool done = query.exec(statement);
        if (!done)
            m_error = query.lastError().text();
        return done;
    }

    QString m_name;
    QString m_admin = m_name + QStringLiteral("-admin");
    QString m_database;
    QString m_uri;
    QString m_password;
    QString m_why;
    QString m_error;
};
