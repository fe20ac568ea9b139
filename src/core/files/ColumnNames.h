#pragma once

#include "core/table/AddressRecord.h"

#include <QStringView>

#include <array>

// The names a list's first line may give its columns (1 to 8 of AddressRecord): the list's own
// names, compared whole and ignoring letter case, and common names from other programs and
// languages, compared ignoring letter case and the blanks around them. An own name with blanks
// around it counts as such a common name.
namespace ColumnNames {

inline constexpr std::array<QStringView, AddressRecord::ColumnCount - 1> Own{
    u"name", u"description", u"street", u"zip", u"city", u"country", u"latitude", u"longitude"};

// The column a header field names by the list's own name; 0 for none.
int ownColumn(QStringView field);
// The column a header field names by a common name; 0 for none.
int aliasColumn(QStringView field);
// True when a header field names the region (state, province, county) in a common name.
bool namesRegion(QStringView field);
// True when a header field names the second part of a street: its second line or house number.
bool namesStreetPart(QStringView field);

} // namespace ColumnNames
