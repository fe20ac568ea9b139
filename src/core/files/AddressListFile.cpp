/*
 * Decides how an address list is read and hands it to the matching reader. A spreadsheet is known
 * by its path; otherwise the first StartBytes bytes decide, where a separator found by
 * CsvListReader means CSV and anything else means tab-separated. read and readBytes return the
 * rows, while headers and headersOfBytes return the header names under the same choice, so a
 * remembered mapping is looked up by the same headers the read will meet.
 */
#include "core/files/AddressListFile.h"

#include "core/files/AddressListReader.h"
#include "core/files/CsvListReader.h"
#include "core/files/SpreadsheetListReader.h"

#include <QFile>
#include <QFileInfo>

AddressListFile::Form AddressListFile::formOf(const QString &path, QByteArrayView start) {
    if (SpreadsheetListReader::handles(path))
        return Form::Spreadsheet;
    // A result of 0 means CsvListReader found no comma or semicolon separator.
    return CsvListReader::separatorOf(start) != 0 ? Form::Csv : Form::Tab;
}

AddressListFile::Form AddressListFile::formOfFile(const QString &path) {
    if (SpreadsheetListReader::handles(path))
        return Form::Spreadsheet;
    // Only a regular file is opened here: a pipe nobody writes would hold the load up.
    QFile file(path);
    // A file that is not regular or cannot be opened is taken as tab-separated; the tab reader's
    // own checks then say why it fails.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Form::Tab;
    return formOf(path, file.read(StartBytes));
}

AddressList AddressListFile::read(const QString &path, const Options &options,
                                  const StepProgress &progress) {
    switch (formOfFile(path)) {
    case Form::Spreadsheet:
        // A spreadsheet is read with neither the encoding nor the progress.
        return SpreadsheetListReader::read(path, options.sheet, options.mapping);
    case Form::Csv:
        return CsvListReader::readFile(path, {options.encoding, options.mapping, 0}, progress);
    case Form::Tab:
        break;
    }
    // A column choice for a tab-separated list: read as delimited text with tabs.
    if (!options.mapping.isEmpty())
        return CsvListReader::readFile(path, {options.encoding, options.mapping, '\t'}, progress);
    return {
        AddressListReader::readFile(path, options.encoding.value_or(TextEncoding::Utf8), progress),
        {}};
}

AddressList AddressListFile::readBytes(QByteArrayView bytes, const Options &options) {
    // readBytes has no path, so it is never a spreadsheet; first() is clamped so input shorter
    // than StartBytes works.
    if (formOf({}, bytes.first(std::min(bytes.size(), StartBytes))) == Form::Csv)
        return CsvListReader::read(bytes, {options.encoding, options.mapping, 0});
    if (!options.mapping.isEmpty())
        return CsvListReader::read(bytes, {options.encoding, options.mapping, '\t'});
    return {AddressListReader::read(bytes, options.encoding.value_or(TextEncoding::Utf8)), {}};
}

QStringList AddressListFile::headers(const QString &path, const Options &options) {
    switch (formOfFile(path)) {
    case Form::Spreadsheet:
        return SpreadsheetListReader::head(path, options.sheet, 0).headers;
    case Form::Csv:
        break;
    case Form::Tab:
        return {};
    }
    // A path that is not a regular file is refused before it is opened, so a pipe is never read
    // here.
    AddressListReader::requireFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AddressListReader::ReadError(file.errorString().toStdString());
    const QByteArray start = file.read(StartBytes);
    // The last argument says the start is the whole file: a 300-byte file returns 300 bytes, fewer
    // than StartBytes, so it is true.
    return CsvListReader::head(start, {options.encoding, {}, 0}, 0, start.size() < StartBytes)
        .headers;
}

QStringList AddressListFile::headersOfBytes(QByteArrayView bytes, const Options &options) {
    if (formOf({}, bytes.first(std::min(bytes.size(), StartBytes))) != Form::Csv)
        return {};
    // Every byte is given, so the start is always the whole list.
    return CsvListReader::head(bytes, {options.encoding, {}, 0}, 0, true).headers;
}
