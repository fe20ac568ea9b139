#pragma once

#include <QString>
#include <QStringView>

// A PostgreSQL connection URI in libpq's form (postgresql://user@host:5432/dbname?sslmode=require),
// taken apart for Qt's driver. A password written into it is never used: it would come from the
// preferences file, where secrets do not belong; libpq takes one from ~/.pgpass, PGPASSWORD or a
// service file. Every other parameter is passed on, each value quoted, so that no value can add
// a parameter of its own.
struct PostgresUri {
    // libpq waits for an unreachable server without end unless told otherwise.
    static constexpr int DefaultConnectTimeoutSeconds = 10;

    QString error; // empty when the URI could be read
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString connectOptions;  // the parameters in libpq's "key='value'" form, ';' between them
    QString shown;           // what notices name: scheme, host, port and database, no credentials
    QString writtenPassword; // not used; only blanked out of anything shown

    static bool isUri(QStringView text);
    static PostgresUri parse(const QString &text);
    // `text` with the written password, if any, blanked out as a service key is.
    QString blanked(const QString &text) const;
};
