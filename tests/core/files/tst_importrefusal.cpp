// What the user reads about a refused list: the line or the names that are wrong, and what to do.
#include "core/files/ImportRefusal.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The closing sentence of every no-known-column text, appended after its "Found:" line.
const QString Expected =
    u"Expected: name, description, street, zip, city, country, latitude or longitude, or a "
    "common name for one of them such as \"Straße\", \"PLZ\", \"Ort\", \"postcode\" or "
    "\"town\"."_s;

} // namespace

class TestImportRefusal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_data();
    void text();
};

// Kinds that carry a line number name it as "Line N". The comma and semicolon refusals are always
// about the first line, and each node kind gets its own wording.
void TestImportRefusal::text_data() {
    QTest::addColumn<ImportRefusal>("refusal");
    QTest::addColumn<QString>("text");
    using Kind = ImportRefusal::Kind;

    QTest::newRow("not UTF-8") << ImportRefusal(Kind::InvalidUtf8, 3)
                               << u"Line 3 is not UTF-8 text.\nThe list may be in Windows Latin-1 "
                                  "(\"WinLatin1\", windows-1252) or in Mac Roman (\"MacRoman\", "
                                  "macintosh): choose one of those."_s;
    QTest::newRow("line too long")
        << ImportRefusal(Kind::LineTooLong, 12)
        << u"Line 12 is longer than 1 MiB: this is not an address list."_s;
    QTest::newRow("commas") << ImportRefusal(Kind::CommaSeparated, 1)
                            << u"The list must be tab-separated: its first line holds commas but "
                               "no tab.\nSave it as tab-separated text and load that."_s;
    QTest::newRow("semicolons")
        << ImportRefusal(Kind::SemicolonSeparated, 1)
        << u"The list must be tab-separated: its first line holds semicolons but no tab.\nSave it "
           "as tab-separated text and load that."_s;
    // The second argument is the number of names on the first line; each given name is quoted and
    // the names are joined with ", ".
    QTest::newRow("names") << ImportRefusal::noKnownColumn({u"Vorname"_s, u"Telefon"_s}, 2)
                           << u"The first line names no known column.\n"
                              "Found: \"Vorname\", \"Telefon\".\n"_s +
                                  Expected;
    // An empty list with a count of 0 gives the "nothing (the first line is empty)" wording
    // instead of a list of names.
    QTest::newRow("no names") << ImportRefusal::noKnownColumn({}, 0)
                              << u"The first line names no known column.\n"
                                 "Found: nothing (the first line is empty).\n"_s +
                                     Expected;
    // A long name is cut, never inside a character; what is beyond the first names is counted.
    const QString longName = QString(ImportRefusal::ShownNameChars - 2, u'x') + u"\U0001F3E0yy"_s;
    // Thirty names with two shown give "and 28 more", the count minus the listed names.
    QTest::newRow("long and many names") << ImportRefusal::noKnownColumn({longName, u"b"_s}, 30)
                                         << u"The first line names no known column.\nFound: \""_s +
                                                QString(ImportRefusal::ShownNameChars - 2, u'x') +
                                                u"…\", \"b\", and 28 more.\n"_s + Expected;
    QTest::newRow("folder") << ImportRefusal(RegularFile::Node::Folder)
                            << u"Only files can be loaded, and this is a folder."_s;
    QTest::newRow("pipe") << ImportRefusal(RegularFile::Node::Pipe)
                          << u"Only files can be loaded, and this is a named pipe (FIFO)."_s;
    QTest::newRow("device") << ImportRefusal(RegularFile::Node::Device)
                            << u"Only files can be loaded, and this is a device."_s;
    QTest::newRow("socket") << ImportRefusal(RegularFile::Node::Socket)
                            << u"Only files can be loaded, and this is a socket."_s;
}

void TestImportRefusal::text() {
    QFETCH(ImportRefusal, refusal);
    QFETCH(QString, text);
    // The whole text, line breaks included, must match the expected string exactly.
    QCOMPARE(refusal.text(), text);
}

QTEST_GUILESS_MAIN(TestImportRefusal)
#include "tst_importrefusal.moc"
