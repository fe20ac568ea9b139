// The decoder of the reader's fast path against Qt's own decoders, which stay the authority:
// every byte of both single-byte sets, and which UTF-8 is well-formed (every two-byte pair,
// sequences cut short at a field's end or by a read block's end).
#include "core/files/AddressListReader.h"
#include "core/files/FieldDecoder.h"
#include "core/table/Utf8Text.h"

#include <QStringDecoder>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Lets TextEncoding be a column of the test data.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

const char *qtName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::WindowsLatin1:
        return "windows-1252";
    case TextEncoding::MacRoman:
        return "macintosh";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

QString viaQt(QByteArrayView bytes, TextEncoding encoding) {
    // Stateless, so a sequence cut short at the end is decoded as a replacement instead of being
    // kept back for a later call.
    QStringDecoder decoder(qtName(encoding), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// Whether Qt's decoder takes the bytes as UTF-8 without a replacement.
bool wellFormedViaQt(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder works only when its result is taken as a string.
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool wellFormedViaFastPath(QByteArrayView bytes) {
    // The fast path reports where the first ill-formed sequence starts; reaching the end means the
    // whole span is well-formed.
    return FieldDecoder::firstInvalidUtf8(bytes.cbegin(), bytes.cend()) == bytes.cend();
}

QString viaFastPath(QByteArrayView bytes, TextEncoding encoding) {
    // The buffer is sized for the worst growth of every input byte plus the decoder's slack.
    // Decoding returns the end of the UTF-8 it wrote, which is turned into UTF-16 to compare with
    // Qt.
    QByteArray out(bytes.size() * FieldDecoder::MaxExpansion + FieldDecoder::Slack,
                   Qt::Uninitialized);
    const char *const end = FieldDecoder(encoding).decode(bytes, out.data());
    return Utf8Text::toUtf16(QByteArrayView(out.constData(), end));
}

QByteArray hex(QByteArrayView bytes) {
    return bytes.toByteArray().toHex(' ');
}

} // namespace

class TestFieldDecoder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyByteOfTheSingleByteSets_data();
    void everyByteOfTheSingleByteSets();
    void utf8Sequences_data();
    void utf8Sequences();
    void everyTwoByteUtf8Pair();
    void sequencesSplitAcrossReadBlocks_data();
    void sequencesSplitAcrossReadBlocks();
};

void TestFieldDecoder::everyByteOfTheSingleByteSets_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("windows-1252") << TextEncoding::WindowsLatin1;
    QTest::newRow("macintosh") << TextEncoding::MacRoman;
}

void TestFieldDecoder::everyByteOfTheSingleByteSets() {
    QFETCH(TextEncoding, encoding);
    for (int byte = 0; byte < 256; ++byte) {
        const char b = char(byte);
        // Alone, at the end of an ASCII run of eight, and inside one.
        for (const QByteArray &bytes :
             {QByteArray(1, b), "abcdefgh"_ba + b, "abc"_ba + b + "defghijklmn" + b + b}) {
            if (viaFastPath(bytes, encoding) != viaQt(bytes, encoding))
                QFAIL(
                    qPrintable(u"byte %1 in %2"_s.arg(byte).arg(QString::fromLatin1(hex(bytes)))));
        }
    }
}

void TestFieldDecoder::utf8Sequences_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII, longer than a word") << "Hauptstrasse 12, Berlin"_ba << true;
    QTest::newRow("two, three and four bytes")
        << "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x8F\xA0"_ba << true;
    QTest::newRow("lowest and highest of each length")
        << "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"_ba << true;
    QTest::newRow("non-characters are characters")
        << "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90"_ba << true;
    // C0 and C1 leads, E0 followed by less than A0, and F0 followed by less than 90 all encode
    // values that fit a shorter form.
    QTest::newRow("overlong forms")
        << "\xC0\x80\xC1\xBF\xE0\x80\x80\xE0\x9F\xBF\xF0\x8F\xBF\xBF"_ba << false;
    QTest::newRow("surrogates") << "a\xED\xA0\x80"
                                   "b\xED\xBF\xBF"
                                   "c\xED\x9F\xBF"_ba
                                << false;
    // F4 followed by 90 or above, any F5 lead, and FF and FE are never UTF-8.
    QTest::newRow("past U+10FFFF") << "\xF4\x90\x80\x80\xF5\x80\x80\x80\xFF\xFE"_ba << false;
    QTest::newRow("lone continuation bytes") << "\x80x\xBF\xBF"_ba << false;
    QTest::newRow("cut short at the end: two") << "ab\xC3"_ba << false;
    QTest::newRow("cut short at the end: three") << "ab\xE2\x82"_ba << false;
    QTest::newRow("cut short at the end: four") << "ab\xF0\x9F\x8F"_ba << false;
    QTest::newRow("cut short by ASCII") << "\xE2\x82x\xF0\x9F y\xC3z"_ba << false;
    QTest::newRow("lead after lead") << "\xC3\xC3\xBC\xE2\xF0\x9F\x8F\xA0"_ba << false;
    QTest::newRow("broken inside a long ASCII run")
        << "abcdefghijk\x80lmnopqrstuvw\xC3"_ba << false;
}

void TestFieldDecoder::utf8Sequences() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(wellFormedViaQt(bytes), valid);
    QCOMPARE(wellFormedViaFastPath(bytes), valid);
    // Text is compared only for valid input, because the two decoders need not replace broken
    // sequences alike.
    if (valid)
        QCOMPARE(viaFastPath(bytes, TextEncoding::Utf8), viaQt(bytes, TextEncoding::Utf8));
}

void TestFieldDecoder::everyTwoByteUtf8Pair() {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const QByteArray bytes = "ab"_ba + char(first) + char(second) + "cd";
            for (QByteArrayView piece :
                 {QByteArrayView(bytes), QByteArrayView(bytes).sliced(2, 2)}) {
                if (wellFormedViaFastPath(piece) != wellFormedViaQt(piece))
                    QFAIL(hex(piece).constData());
            }
        }
    }
}

void TestFieldDecoder::sequencesSplitAcrossReadBlocks_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << "M\xC3\xBCller \xE2\x82\xAC\xF0\x9F\x8F\xA0\tStra\xC3\x9F"
                              "e"_ba
                           << true;
    QTest::newRow("broken at the end")
        << "M\xC3\xBCller \xE2\x82\xAC\xF0\x9F\x8F\xA0\tStra\xC3"_ba << false;
}

// A line cut into two read blocks at every byte: its cells are those of Qt's decoder on the
// whole line, and no character is lost at the cut; a broken one is found wherever the cut falls.
void TestFieldDecoder::sequencesSplitAcrossReadBlocks() {
    QFETCH(QByteArray, field);
    QFETCH(bool, valid);
    const QByteArray header = "name\tcity\n"_ba;
    // The list is tab-separated, so each field splits into name and city. It gives three rows:
    // "A", then the field twice, the last without a line end.
    const QByteArray list = header + "A\n" + field + "\n" + field;
    const QStringList expected = viaQt(field, TextEncoding::Utf8).split(u'\t');
    // The cut runs from the first data byte to the last, so it falls inside every multi-byte
    // sequence of both copies.
    for (qsizetype cut = header.size(); cut < list.size(); ++cut) {
        // A fresh reader for each cut, fed in two blocks and then finished.
        AddressListReader reader(TextEncoding::Utf8);
        try {
            reader.feed(QByteArrayView(list).first(cut));
            reader.feed(QByteArrayView(list).sliced(cut));
            const std::vector<AddressRecord> rows = reader.finish();
            // Getting here means no refusal was thrown, which only well-formed input may do.
            QVERIFY(valid);
            QCOMPARE(rows.size(), size_t(3));
            for (const AddressRecord &row : {rows[1], rows[2]}) {
                QCOMPARE(row.cell(AddressRecord::Name), expected.value(0));
                QCOMPARE(row.cell(AddressRecord::City), expected.value(1));
            }
        } catch (const ImportRefusal &refusal) {
            QVERIFY(!valid);
            // The broken sequence is first met in the first copy of the field, the third line,
            // wherever the cut falls.
            QCOMPARE(refusal.line(), qint64(3));
        }
    }
}

QTEST_GUILESS_MAIN(TestFieldDecoder)
#include "tst_fielddecoder.moc"
