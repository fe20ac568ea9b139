#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

// The preferences file apart from the store that mirrors it: where it lives, its format (UTF-8
// text, one "key<TAB>value" line per entry), and reading it from disk. Free of windows, so that
// every face of the application reads the same file the same way.
namespace PrefsFile {

using Entries = QHash<QString, QString>;

inline constexpr char16_t FileName[] = u"plotfinchPrefs.txt";

// A file of a few keys is a few hundred bytes; a larger one than this is no preferences file
// (a log or a disk image saved under its name) and is not read at all.
inline constexpr qint64 MaxBytes = 1024 * 1024;

// The user's per-user configuration folder, which holds the file; empty when there is none.
QString folder();

// The entries held in a file's bytes. A line is cut at its first tab; a line without one stores
// its whole text under the empty key. Lines end with LF (CRs before it are dropped); the last one
// may lack its end; of two lines with the same key the later wins. Each line is decoded on its
// own, so that a broken sequence at the end of one cannot change the next; a byte-order mark is
// skipped only at the very start of the file.
Entries parse(QByteArrayView bytes);

// The bytes of a file holding `entries`, one line each, in the order the hash gives them.
QByteArray text(const Entries &entries);

// What reading the file at a path found.
struct Reading {
    enum class Result {
        Read,       // entries hold what the file holds
        Missing,    // nothing at the path
        NotAFile,   // a pipe, device, socket or folder, left as it is and unread
        NotOpened,  // error says why
        ReadFailed, // error says why
        TooLarge,   // larger than MaxBytes, unread; error says so
    };
    Result result = Result::Missing;
    Entries entries;
    QString error;
};

// Reads the file at `path`. The file can hold an API key, so one that others may read or write
// is made owner-only first (where it is ours to change). Only a regular file of at most MaxBytes
// is read: a pipe nobody writes, or a huge file, must not hold anything up.
Reading read(const QString &path);

} // namespace PrefsFile
