#pragma once

#include "core/table/AddressList.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reads the address list of a spreadsheet (.xlsx, .ods, and .xls where the library reads it) with
// GDAL: the first sheet that has a header row, or the sheet named; the header row names the
// columns, as in a CSV list (ColumnMapping), and every other column is carried.
//
// Cells come out as the user sees them: text stays text ("01067"), whole numbers have no decimal
// part ("80331"), decimals no float noise ("0.1"), dates are ISO ("2019-03-01"), a formula gives
// its value; wholly empty rows are skipped.
class SpreadsheetListReader {
public:
    // True for the file names read as spreadsheets.
    static bool handles(const QString &path);

    // The sheets' names, in the file's order. Throws ImportRefusal when it cannot be opened.
    static QStringList sheets(const QString &path);
    // The header and the first rows of the sheet (empty: the first with a header row).
    struct Head {
        QString sheet;
        QStringList headers;
        QList<QStringList> rows;
    };
    static Head head(const QString &path, const QString &sheet, int rows);
    // `mapping` in ColumnMapping's text form; empty: by the names. Throws ImportRefusal.
    static AddressList read(const QString &path, const QString &sheet, const QString &mapping);
};
