#pragma once

#include "core/store/StoredAnswer.h"

#include <QStringView>

class QSqlQuery;

// The columns an answer is kept in, the same in every store, and reading them back.
namespace AnswerColumns {

// The key's three columns.
inline constexpr QStringView Key = u"service, protocol, query";
// The answer's own, in the order read() takes them.
inline constexpr QStringView Values = u"status, latitude, longitude, formatted_address, "
                                      u"location_type, partial_match, stored_at";

// The answer in the Values columns of the query's current row, from column `first` on.
StoredAnswer read(const QSqlQuery &query, int first);

} // namespace AnswerColumns
