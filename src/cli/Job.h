#pragma once

#include "cli/RowRanges.h"
#include "core/files/ExportFormat.h"
#include "core/files/FieldDecoder.h"

#include <QString>

#include <optional>
#include <vector>

// What a sub-command was asked to do, as its arguments say.
struct Job {
    // An output path that means standard output.
    static constexpr QStringView StandardOutput = u"-";
    // An input path that means standard input.
    static constexpr QStringView StandardInput = u"-";

    QString input;                        // "-": standard input
    std::optional<TextEncoding> encoding; // none: UTF-8 for a tab-separated list, else detected
    QString sheet;                        // of a spreadsheet; empty: the first with a header row
    QString mapping;                      // the column choice, ColumnMapping's text form
    QString tabOutput;                    // the placemark table; empty for none
    QString kmlOutput;                    // the KML document; empty for none
    // The files of --out, each in its format, in the order given.
    struct FormatOutput {
        QString path;
        const ExportFormat *format = nullptr;
    };
    std::vector<FormatOutput> formatOutputs;
    std::optional<RowRanges> rows;
    bool onlyMissing = false;
    bool askAgain = false;
    bool quiet = false;
    bool dryRun = false; // the run's cost and first request told, nothing sent or written
};
