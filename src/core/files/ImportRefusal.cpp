/*
 * Turns a refused address list into a message for the user. The constructors and factories store
 * the kind together with the one value that kind's wording needs: a line, a node, the header names
 * found, or a detail text. text() switches on the kind, picks the translated wording and fills it
 * from those fields. The helpers here format the found names, the expected column names and the
 * kind of path that is not a file. All wording goes through QCoreApplication::translate under the
 * "ImportRefusal" context.
 */
#include "core/files/ImportRefusal.h"

#include "core/files/AddressListReader.h"
#include "core/files/ColumnNames.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace {

// 1 << 20 is 1048576 bytes. Integer division by it gives the MiB figure of the LineTooLong
// message, so a limit that is not a whole number of MiB is rounded down.
constexpr qsizetype BytesPerMebibyte = 1 << 20;

// A name of the file quoted whole, or its start when it is long.
QString quoted(const QString &name) {
    QString shown = name;
    // A name of up to ShownNameChars (40) UTF-16 units is shown whole. A longer one keeps 39 units
    // plus the ellipsis, so it is shown as 40.
    if (shown.size() > ImportRefusal::ShownNameChars) {
        shown.truncate(ImportRefusal::ShownNameChars - 1);
        // If the cut splits a surrogate pair, its high half is dropped as well, so the result
        // stays valid UTF-16 (38 units plus the ellipsis).
        if (shown.back().isHighSurrogate())
            shown.chop(1);
        shown += u'…';
    }
    return u'"' + shown + u'"';
}

// names holds the shown names and nameCount the total. For example, 3 of 15 names give "Found:
// "a", "b", "c", and 12 more."
QString foundText(const QStringList &names, qsizetype nameCount) {
    // An empty list of names is reported as an empty first line.
    if (names.isEmpty())
        return QCoreApplication::translate("ImportRefusal",
                                           "Found: nothing (the first line is empty).");
    QStringList shown;
    for (const QString &name : names)
        shown.append(quoted(name));
    QString text =
        QCoreApplication::translate("ImportRefusal", "Found: %1").arg(shown.join(u", "_s));
    if (nameCount > names.size())
        text += QCoreApplication::translate("ImportRefusal", ", and %1 more")
                    .arg(nameCount - names.size());
    return text + u'.';
}

// Every name of ColumnNames::Own but the last is joined with commas, and the last follows "or".
// Own = A, B, C gives "A, B or C". takeLast needs Own to hold at least one name.
QString expectedText() {
    QStringList names;
    for (QStringView name : ColumnNames::Own)
        names.append(name.toString());
    const QString last = names.takeLast();
    return QCoreApplication::translate(
               "ImportRefusal",
               "Expected: %1 or %2, or a common name for one of them such as \"Straße\", "
               "\"PLZ\", \"Ort\", \"postcode\" or \"town\".")
        .arg(names.join(u", "_s), last);
}

// Device and File both fall through to "a device". File is the default of m_node and is not named
// as such.
QString nodeText(RegularFile::Node node) {
    switch (node) {
    case RegularFile::Node::Folder:
        return QCoreApplication::translate("ImportRefusal", "a folder");
    case RegularFile::Node::Pipe:
        return QCoreApplication::translate("ImportRefusal", "a named pipe (FIFO)");
    case RegularFile::Node::Socket:
        return QCoreApplication::translate("ImportRefusal", "a socket");
    case RegularFile::Node::Device:
    case RegularFile::Node::File:
        break;
    }
    return QCoreApplication::translate("ImportRefusal", "a device");
}

} // namespace

// A kind that has no line is given 0, as noKnownColumn and withDetail do.
ImportRefusal::ImportRefusal(Kind kind, qint64 line)
    : std::runtime_error("the address list was refused"), m_kind(kind), m_line(line) {}

// The kind is always NotAFile here; m_line stays 0.
ImportRefusal::ImportRefusal(RegularFile::Node node)
    : std::runtime_error("the address list was refused"), m_kind(Kind::NotAFile), m_node(node) {}

ImportRefusal ImportRefusal::noKnownColumn(QStringList foundNames, qsizetype nameCount) {
    ImportRefusal refusal(Kind::NoKnownColumn, 0);
    refusal.m_foundNames = std::move(foundNames);
    refusal.m_nameCount = nameCount;
    return refusal;
}

ImportRefusal ImportRefusal::withDetail(Kind kind, QString detail) {
    ImportRefusal refusal(kind, 0);
    refusal.m_detail = std::move(detail);
    return refusal;
}

// The first line of each message states what is wrong, and any further lines say what to do.
// Messages are joined with '\n'.
QString ImportRefusal::text() const {
    switch (m_kind) {
    case Kind::InvalidUtf8:
        return QCoreApplication::translate(
                   "ImportRefusal",
                   "Line %1 is not UTF-8 text.\n"
                   "The list may be in Windows Latin-1 (\"WinLatin1\", windows-1252) or in Mac "
                   "Roman (\"MacRoman\", macintosh): choose one of those.")
            .arg(m_line);
    case Kind::LineTooLong:
        return QCoreApplication::translate(
                   "ImportRefusal", "Line %1 is longer than %2 MiB: this is not an address list.")
            .arg(m_line)
            .arg(AddressListReader::MaxLineBytes / BytesPerMebibyte);
    case Kind::CommaSeparated:
    case Kind::SemicolonSeparated:
        // Commas and semicolons share one wording and differ only in the noun put into it.
        return QCoreApplication::translate(
                   "ImportRefusal",
                   "The list must be tab-separated: its first line holds %1 but no tab.\n"
                   "Save it as tab-separated text and load that.")
            .arg(m_kind == Kind::CommaSeparated
                     ? QCoreApplication::translate("ImportRefusal", "commas")
                     : QCoreApplication::translate("ImportRefusal", "semicolons"));
    case Kind::NoKnownColumn:
        return QCoreApplication::translate("ImportRefusal",
                                           "The first line names no known column.") +
               u'\n' + foundText(m_foundNames, m_nameCount) + u'\n' + expectedText();
    case Kind::UnterminatedQuote:
        return QCoreApplication::translate(
                   "ImportRefusal",
                   "The quoted field that begins on line %1 never ends.\n"
                   "Close its quote (a quote inside a quoted field is written twice) and load the "
                   "list again.")
            .arg(m_line);
    case Kind::BadColumnChoice:
        return QCoreApplication::translate("ImportRefusal", "The column choice cannot be used.") +
               u'\n' + m_detail;
    case Kind::Unreadable:
        return QCoreApplication::translate("ImportRefusal", "The spreadsheet cannot be opened.") +
               u'\n' + m_detail + u'\n' +
               QCoreApplication::translate("ImportRefusal",
                                           "If it is protected by a password, save it without "
                                           "one, or save it as CSV, and load that.");
    case Kind::NoHeaderRow:
        // An empty detail means that no sheet has a header row; otherwise the detail is the
        // sheet's name.
        if (m_detail.isEmpty())
            return QCoreApplication::translate(
                "ImportRefusal", "No sheet has a header row.\n"
                                 "Put the column names in the first row of the sheet to read.");
        return QCoreApplication::translate(
                   "ImportRefusal", "The sheet \"%1\" has no header row.\n"
                                    "Put the column names in its first row, or choose another "
                                    "sheet.")
            .arg(m_detail);
    case Kind::NotAFile:
        break;
    }
    // NotAFile leaves the switch and reaches this line, as would any value outside the enum.
    return QCoreApplication::translate("ImportRefusal", "Only files can be loaded, and this is %1.")
        .arg(nodeText(m_node));
}
