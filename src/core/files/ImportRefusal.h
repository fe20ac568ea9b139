#pragma once

#include "core/files/RegularFile.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// Why an address list was not loaded, although the file could be read: it is not text in the
// chosen character set, not a tab-separated list, or not a file at all. The reader throws it;
// text() words it for whoever shows it, the window as the command line.
class ImportRefusal : public std::runtime_error {
public:
    enum class Kind {
        InvalidUtf8,        // line(): the first line that is not UTF-8
        LineTooLong,        // line(): the line that grew past the reader's limit
        CommaSeparated,     // the first line holds commas and no tab
        SemicolonSeparated, // the first line holds semicolons and no tab
        NoKnownColumn,      // foundNames(): what the first line names instead
        NotAFile,           // node(): what the path names instead
        UnterminatedQuote,  // line(): where the quoted field began that never ends
        BadColumnChoice,    // detail(): what is wrong with the column choice
        Unreadable,         // detail(): why a spreadsheet cannot be opened
        NoHeaderRow,        // detail(): the sheet that has no header row; empty: none has one
    };

    // The most names of the first line that text() quotes, and the most characters of each.
    static constexpr qsizetype ShownNames = 12;
    static constexpr qsizetype ShownNameChars = 40;

    ImportRefusal(Kind kind, qint64 line);
    explicit ImportRefusal(RegularFile::Node node);
    // A first line that names no column; `foundNames` are its first names (at most ShownNames),
    // of nameCount in all.
    static ImportRefusal noKnownColumn(QStringList foundNames, qsizetype nameCount);
    static ImportRefusal withDetail(Kind kind, QString detail);

    Kind kind() const { return m_kind; }
    qint64 line() const { return m_line; }
    const QStringList &foundNames() const { return m_foundNames; }
    qsizetype nameCount() const { return m_nameCount; }
    RegularFile::Node node() const { return m_node; }
    const QString &detail() const { return m_detail; }

    // The message for the user, in plain text; its first line says what is wrong.
    QString text() const;

private:
    Kind m_kind;
    qint64 m_line = 0;
    QStringList m_foundNames;
    qsizetype m_nameCount = 0;
    RegularFile::Node m_node = RegularFile::Node::File;
    QString m_detail;
};
