#pragma once

#include "core/store/AnswerKey.h"
#include "core/store/StoredAnswer.h"

#include <QStringView>

class QSqlQuery;

// The columns an answer is kept in and the rules of keeping, the same in every store, and
// reading an answer back.
namespace AnswerColumns {

// The key's three columns.
inline constexpr QStringView Key = u"service, protocol, query";
// The answer's own, in the order read() takes them.
inline constexpr QStringView Values =
    u"status, latitude, longitude, formatted_address, "
    u"location_type, partial_match, stored_at, by_hand, candidates";
// An answer that stands, with the oldest time that counts bound: fresh enough, or by hand.
inline constexpr QStringView Fresh = u"(stored_at >= ? OR by_hand = 1)";
// An insert's upsert into the table "answers": an answer by hand gives way to another by hand
// only, and two writers of one address at once lose nothing.
inline constexpr QStringView OnConflict =
    u"ON CONFLICT (service, protocol, query) DO UPDATE SET status = excluded.status, "
    u"latitude = excluded.latitude, longitude = excluded.longitude, "
    u"formatted_address = excluded.formatted_address, location_type = excluded.location_type, "
    u"partial_match = excluded.partial_match, stored_at = excluded.stored_at, "
    u"by_hand = excluded.by_hand, candidates = excluded.candidates WHERE answers.by_hand = 0 OR "
    u"excluded.by_hand = 1";

// Binds the key's three values, in the order of Key.
void bindKey(QSqlQuery &query, const AnswerKey &key);
// The placeholders of one answer's key and values.
inline constexpr QStringView Placeholders = u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Binds the answer's values, in the order of Values.
void bindValues(QSqlQuery &query, const StoredAnswer &answer);
// The answer in the Values columns of the query's current row, from column `first` on.
StoredAnswer read(const QSqlQuery &query, int first);

} // namespace AnswerColumns
