#pragma once

#include "core/files/FieldDecoder.h"
#include "core/files/StepProgress.h"
#include "core/table/AddressList.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// Reads an address list in whichever form it comes: tab-separated (AddressListReader, today's
// list, read exactly as before), comma- or semicolon-separated (CsvListReader) or a spreadsheet
// (SpreadsheetListReader). The form is told by the file's name for a spreadsheet, else by its
// first line: a tab makes it tab-separated, commas or semicolons make it CSV.
class AddressListFile {
public:
    enum class Form { Tab, Csv, Spreadsheet };

    struct Options {
        std::optional<TextEncoding> encoding; // none: UTF-8 for tabs, detected for CSV
        QString sheet;                        // empty: the first with a header row
        QString mapping;                      // ColumnMapping's text form; empty: by the names
    };

    static Form formOf(const QString &path, QByteArrayView start);
    // Reads the start of the file to tell; Tab when it is no regular file or cannot be read (the
    // read then says why).
    static Form formOfFile(const QString &path);

    // Throw ImportRefusal for a list that is refused, AddressListReader::ReadError when the file
    // cannot be read, StepCancelled when `progress` asks to stop (a spreadsheet is read at once).
    static AddressList read(const QString &path, const Options &options,
                            const StepProgress &progress = {});
    // A list that is not in a file (standard input): tab- or comma-separated.
    static AddressList readBytes(QByteArrayView bytes, const Options &options);

    // The header of a CSV list or a spreadsheet, by which a column choice is remembered; empty for
    // a tab-separated list, which is read by its names. Throws as read() does.
    static QStringList headers(const QString &path, const Options &options);
    static QStringList headersOfBytes(QByteArrayView bytes, const Options &options);

    // Bytes enough to tell the form and show the first rows.
    static constexpr qsizetype StartBytes = 1 << 16;
};
