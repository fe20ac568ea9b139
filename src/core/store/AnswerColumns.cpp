/*
 * Binds an answer's key and values to a query in the order of the Key and Values column lists, and
 * rebuilds a StoredAnswer from a row read in that same order.
 */
#include "core/store/AnswerColumns.h"

#include <QSqlQuery>

void AnswerColumns::bindKey(QSqlQuery &query, const AnswerKey &key) {
    query.addBindValue(key.service);
    query.addBindValue(key.protocol);
    query.addBindValue(key.query);
}

void AnswerColumns::bindValues(QSqlQuery &query, const StoredAnswer &answer) {
    query.addBindValue(answer.status);
    query.addBindValue(answer.latitude);
    query.addBindValue(answer.longitude);
    query.addBindValue(answer.formattedAddress);
    query.addBindValue(answer.locationType);
    // Booleans are stored as 0 or 1, which matches the by_hand = 1 tests in Fresh and OnConflict.
    query.addBindValue(answer.partialMatch ? 1 : 0);
    // The time is stored as milliseconds since the epoch and read back as UTC.
    query.addBindValue(answer.storedAt.toMSecsSinceEpoch());
    query.addBindValue(answer.byHand ? 1 : 0);
    query.addBindValue(AnswerCandidate::toJson(answer.candidates));
}

StoredAnswer AnswerColumns::read(const QSqlQuery &query, int first) {
    StoredAnswer answer;
    answer.status = query.value(first).toString();
    answer.latitude = query.value(first + 1).toString();
    answer.longitude = query.value(first + 2).toString();
    answer.formattedAddress = query.value(first + 3).toString();
    answer.locationType = query.value(first + 4).toString();
    answer.partialMatch = query.value(first + 5).toBool();
    answer.storedAt = QDateTime::fromMSecsSinceEpoch(query.value(first + 6).toLongLong(), Qt::UTC);
    answer.byHand = query.value(first + 7).toBool();
    // A column that is empty or holds no candidate array reads back as no candidates.
    answer.candidates = AnswerCandidate::listFromJson(query.value(first + 8).toString());
    return answer;
}
