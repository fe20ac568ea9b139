#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

// The preferences file's format, apart from the file: UTF-8 text, one "key<TAB>value" line per
// entry.
namespace PrefsFile {

using Entries = QHash<QString, QString>;

// The entries held in a file's bytes. A line is cut at its first tab; a line without one stores
// its whole text under the empty key. Lines end with LF (CRs before it are dropped); the last one
// may lack its end; of two lines with the same key the later wins. Each line is decoded on its
// own, so that a broken sequence at the end of one cannot change the next; a byte-order mark is
// skipped only at the very start of the file.
Entries parse(QByteArrayView bytes);

// The bytes of a file holding `entries`, one line each, in the order the hash gives them.
QByteArray text(const Entries &entries);

} // namespace PrefsFile
