#pragma once

#include <QString>
#include <QStringView>

// How an address cell goes into a URL's query.
namespace AddressEscaping {

// The classic table: a space becomes "+", the seven German letters ß Ä ä Ü ü Ö ö their UTF-8
// percent escapes; everything else passes unchanged.
QString replaceUmlauteURLCode(QStringView text);

// A cell made safe for a query: its own "%", "&" and "#" are escaped first (so they can neither
// split the query nor cut it off, and the table's escapes stay the only "%" sequences), and its
// "+" too (a query reads a raw one as a blank, so "1+1" would be asked as "1 1"); then the table
// applies, then every other non-ASCII character is escaped as UTF-8. ",", "/" and "?" still pass
// unchanged.
QString escapeCell(QStringView text);

// Percent-encodes every non-ASCII character of `text` as its UTF-8 bytes.
QString percentEncodeNonAscii(QStringView text);

// A coordinate cell made safe for a query: digits, signs, decimal points, commas and blanks pass
// unchanged, so numbers go out as they stand; every other character is escaped as UTF-8, so that
// no cell can add a parameter or cut the rest of the query off.
QString escapeCoordinate(QStringView text);

} // namespace AddressEscaping
