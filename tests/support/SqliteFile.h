#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// A connection of the test's own to an SQLite file, beside the one under test: to look into a
// store as it lies on disk, or to make files that a store must refuse.
class SqliteFile {
public:
    explicit SqliteFile(const QString &path)
        : m_name(QStringLiteral("test-") + QString::number(++opened())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~SqliteFile() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    bool exec(const QString &statement) {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(statement);
    }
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
    QString m_name;
};
