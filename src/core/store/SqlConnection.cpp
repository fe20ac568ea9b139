/*
 * Hands out process-wide connection names from an atomic counter and tears connections down.
 */
#include "core/store/SqlConnection.h"

#include <QSqlDatabase>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

QString SqlConnection::uniqueName() {
    static std::atomic<quint64> opened = 0;
    // The first name ends in 1, and the counter is shared by all threads.
    return u"plotfinch-answers-%1"_s.arg(++opened);
}

void SqlConnection::remove(QSqlDatabase &db, const QString &name) {
    db.close();
    // The handle is dropped before removeDatabase so that no QSqlDatabase of this connection is
    // left when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}
