#pragma once

#include "core/files/FieldDecoder.h"
#include "core/files/StepProgress.h"
#include "core/table/AddressList.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads a comma- or semicolon-separated list (RFC 4180, as spreadsheets and address books write
// it; CsvRecords) into rows and carried columns: the first record is the header, the mapping
// (ColumnMapping) says which fields fill the table. A "sep=;" first line names the separator;
// otherwise the one of comma and semicolon found more often outside quotes in the first line.
//
// Character set: a UTF-8 byte-order mark says UTF-8; else text that is all valid UTF-8 is read
// as such; else windows-1252. The caller may name the set instead, and then text that is not
// valid in it is refused as in a tab-separated list.
class CsvListReader {
public:
    struct Options {
        std::optional<TextEncoding> encoding; // none: as detected
        QString mapping;                      // ColumnMapping's text form; empty: by the names
        char separator = 0;                   // 0: as detected
    };

    // The first records of a list as they will be read, for the mapping step.
    struct Head {
        QStringList headers;
        QList<QStringList> rows;
        TextEncoding encoding = TextEncoding::Utf8;
        char separator = ',';
    };

    // The separator of a list that is not tab-separated, judged by its start; 0 when the first
    // line holds a tab (today's tab-separated list) or no separator at all.
    static char separatorOf(QByteArrayView start);

    // Throw ImportRefusal for a list that is refused. `start` is the start of the list, or all of
    // it when `whole`.
    static Head head(QByteArrayView start, const Options &options, int rows, bool whole);
    static AddressList read(QByteArrayView bytes, const Options &options);
    // Throws AddressListReader::ReadError when the file cannot be read to its end, StepCancelled
    // when `progress` asks to stop.
    static AddressList readFile(const QString &path, const Options &options,
                                const StepProgress &progress = {});
};
