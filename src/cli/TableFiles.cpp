/*
 * Reads a job's address list and writes its outputs, telling every failure through Console::error
 * with the file's name. read chooses the column mapping, either the one given or the one
 * remembered in the preferences for the list's headers. It then fills the rows from standard input
 * in one piece, or from a file under a progress line. open makes every output up front; save then
 * writes the format outputs first and the tab and KML outputs after, each under its own progress
 * line. save walks only what open built, so open must come first.
 */
#include "cli/TableFiles.h"

#include "cli/Console.h"
#include "cli/StepProgressLine.h"
#include "cli/UserPreferences.h"
#include "core/files/AddressListFile.h"
#include "core/files/AddressListReader.h"
#include "core/files/ColumnMapping.h"
#include "core/files/KmlWriter.h"
#include "core/files/PlacemarkTableWriter.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// Messages name the standard-output marker in words instead of showing the marker itself.
QString shownPath(const QString &path) {
    return path == Job::StandardOutput
               ? QCoreApplication::translate("TableFiles", "standard output")
               : path;
}

// The reader's words, except where they point at the window's buttons: here the choice is an
// option.
QString refusalText(const ImportRefusal &refusal) {
    // Only the invalid UTF-8 refusal is reshaped: its first line is kept, and the rest is replaced
    // by the --encoding hint.
    if (refusal.kind() != ImportRefusal::Kind::InvalidUtf8)
        return refusal.text();
    return refusal.text().section(u'\n', 0, 0) + u'\n' +
           QCoreApplication::translate("TableFiles",
                                       "The list may be in Windows Latin-1 or in Mac Roman: give "
                                       "--encoding windows-1252 or --encoding macintosh.");
}

} // namespace

// The Job is held by reference, so it must outlive this object.
TableFiles::TableFiles(const Job &job) : m_job(job) {}

// The SaveFile is made here; open() judges whether it can be written by its errorString.
TableFiles::Output::Output(const QString &path, TableSave::Writer write)
    : path(path), write(write) {
    if (path == Job::StandardOutput)
        file.emplace(SaveFile::StandardOutput);
    else
        file.emplace(path);
}

// output.format is dereferenced, so every format output of the job must carry a format.
TableFiles::FormatOutput::FormatOutput(const Job::FormatOutput &output) : path(output.path) {
    if (path == Job::StandardOutput)
        save.emplace(SaveFile::StandardOutput, *output.format);
    else
        save.emplace(path, *output.format);
}

bool TableFiles::read() {
    try {
        AddressListFile::Options options{m_job.encoding, m_job.sheet, m_job.mapping};
        // Without --map, the choice the window remembers for a list with the same columns.
        const auto remember = [&](const QStringList &headers) {
            // A mapping is remembered only when none was given and the list has headers; a
            // tab-separated list yields none, so it is always read by its names.
            if (options.mapping.isEmpty() && !headers.isEmpty())
                options.mapping = ColumnMapping::usableText(
                    preferences().value(ColumnMapping::preferencesKey(headers)), headers);
        };
        AddressList list;
        if (m_job.input == Job::StandardInput) {
            // Standard input is read whole into memory with no progress line; the headers and the
            // rows both come from the same bytes.
            QFile input;
            if (!input.open(stdin, QIODevice::ReadOnly))
                throw AddressListReader::ReadError(input.errorString().toStdString());
            const QByteArray bytes = input.readAll();
            remember(AddressListFile::headersOfBytes(bytes, options));
            list = AddressListFile::readBytes(bytes, options);
        } else {
            // The headers are read before the progress line exists, so only the read itself is
            // timed; a throw here is caught below like one from the read.
            remember(AddressListFile::headers(m_job.input, options));
            // If the read throws, the line is destroyed during unwinding, before the catch prints,
            // so the error does not land on the progress line.
            StepProgressLine line(u"reading "_s + m_job.input, Progress::Unit::Megabytes,
                                  m_job.quiet);
            list = AddressListFile::read(m_job.input, options, line.progress());
        }
        // Carried headers are kept for the format outputs; the tab and KML writers get only the
        // rows.
        m_rows = std::move(list.rows);
        m_carriedHeaders = std::move(list.carriedHeaders);
        return true;
    } catch (const ImportRefusal &refusal) {
        Console::error(m_job.input + u": "_s + refusalText(refusal));
    } catch (const AddressListReader::ReadError &error) {
        Console::error(m_job.input + u": "_s + QString::fromLocal8Bit(error.what()));
    }
    return false;
}

// The file is read on the first call only; later calls return the cached entries.
const PrefsFile::Entries &TableFiles::preferences() {
    if (!m_preferences)
        m_preferences = UserPreferences::read();
    return *m_preferences;
}

bool TableFiles::open() {
    const auto add = [this](const QString &path, TableSave::Writer write) {
        // std::list keeps this reference valid while more outputs are added; an output that fails
        // stays in the list.
        const Output &output = m_outputs.emplace_back(path, write);
        if (output.file->errorString().isEmpty())
            return true;
        Console::error(QCoreApplication::translate("TableFiles", "%1 cannot be written: %2")
                           .arg(shownPath(path), output.file->errorString()));
        return false;
    };
    bool opened = true;
    if (!m_job.tabOutput.isEmpty())
        opened = add(m_job.tabOutput, PlacemarkTableWriter::write) && opened;
    if (!m_job.kmlOutput.isEmpty())
        opened = add(m_job.kmlOutput, KmlWriter::write) && opened;
    for (const Job::FormatOutput &formatOutput : m_job.formatOutputs) {
        const FormatOutput &output = m_formatOutputs.emplace_back(formatOutput);
        // A failed format output does not stop the loop, for the same reason.
        if (output.save->errorString().isEmpty())
            continue;
        Console::error(QCoreApplication::translate("TableFiles", "%1 cannot be written: %2")
                           .arg(shownPath(output.path), output.save->errorString()));
        opened = false;
    }
    return opened;
}

bool TableFiles::save(const std::function<const GeocodingOutcome *(std::size_t row)> &outcome) {
    bool saved = true;
    for (FormatOutput &output : m_formatOutputs) {
        bool written = false;
        {
            StepProgressLine line(u"writing "_s + shownPath(output.path), Progress::Unit::Rows,
                                  m_job.quiet);
            written = output.save->save({m_rows, m_carriedHeaders, outcome}, line.progress());
        }
        if (!written) {
            Console::error(QCoreApplication::translate("TableFiles", "%1 was not written: %2")
                               .arg(shownPath(output.path), output.save->errorString()));
            saved = false;
        } else if (output.save->rowsLeftOut() > 0) {
            Console::error(QCoreApplication::translate(
                               "TableFiles",
                               "%1: %2 of the rows have no usable coordinates and were left out.")
                               .arg(shownPath(output.path))
                               .arg(output.save->rowsLeftOut()));
        }
    }
    for (Output &output : m_outputs) {
        bool written = false;
        {
            StepProgressLine line(u"writing "_s + shownPath(output.path), Progress::Unit::Rows,
                                  m_job.quiet);
            // These outputs get the rows alone, without each row's outcome.
            written = TableSave::save(*output.file, m_rows, output.write, line.progress());
        }
        if (written)
            continue;
        Console::error(QCoreApplication::translate("TableFiles", "%1 was not written: %2")
                           .arg(shownPath(output.path), output.file->errorString()));
        saved = false;
    }
    return saved;
}
