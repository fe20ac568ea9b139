#pragma once

#include <QString>

class QSqlDatabase;

// The named connections of Qt SQL that the stores hold, each its own.
namespace SqlConnection {

// A name no other connection of this process has.
QString uniqueName();
// Closes `db` and removes its connection; no query on it may be left.
void remove(QSqlDatabase &db, const QString &name);

} // namespace SqlConnection
