#pragma once

#include "cli/Job.h"
#include "core/files/OgrSave.h"
#include "core/files/SaveFile.h"
#include "core/files/TableSave.h"
#include "core/prefs/PrefsFile.h"
#include "core/table/AddressRecord.h"

#include <QStringList>

#include <functional>
#include <list>
#include <optional>
#include <vector>

// The files of a job: the address list it reads, read as the window's "Choose File..." reads it,
// and the files it writes, written as the window saves them. Whatever goes wrong is told on
// standard error, naming the file.
class TableFiles {
public:
    explicit TableFiles(const Job &job);

    // False when the list was refused or could not be read.
    bool read();
    std::vector<AddressRecord> &rows() { return m_rows; }
    // The window's preferences, read once when first needed.
    const PrefsFile::Entries &preferences();

    // Opens every output, so that one that cannot be written is known before any work is done;
    // false when one cannot be.
    bool open();
    // Writes the rows into every output, those of --out with each row's outcome (none known:
    // what the cells tell); false when one of them failed (its old file stays).
    bool save(const std::function<const GeocodingOutcome *(std::size_t row)> &outcome = {});

private:
    struct Output {
        Output(const QString &path, TableSave::Writer write);
        QString path;
        TableSave::Writer write;
        std::optional<SaveFile> file;
    };

    struct FormatOutput {
        FormatOutput(const Job::FormatOutput &output);
        QString path;
        std::optional<OgrSave> save;
    };

    const Job &m_job;
    std::vector<AddressRecord> m_rows;
    QStringList m_carriedHeaders; // written by the formats that take them
    std::optional<PrefsFile::Entries> m_preferences;
    std::list<Output> m_outputs; // a SaveFile stays where it was made
    std::list<FormatOutput> m_formatOutputs;
};
