#include "core/geo/AddressEscaping.h"

#include <QByteArray>

#include <algorithm>
#include <initializer_list>

namespace AddressEscaping {
namespace {

void appendPercentEncoded(QString &out, const QByteArray &bytes) {
    static constexpr char16_t Hex[] = u"0123456789ABCDEF";
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        out.append(u'%');
        out.append(QChar(Hex[b >> 4]));
        out.append(QChar(Hex[b & 0xF]));
    }
}

struct Replacement {
    char16_t character;
    QStringView text;
};

// Replaces each character found in `table`. The tables' replacements produce no character that a
// later replacement matches, so one pass gives the same text as replacing one after the other.
QString replaceEach(QStringView text, std::initializer_list<Replacement> table) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto match = std::find_if(table.begin(), table.end(), [c](const Replacement &r) {
            return r.character == c.unicode();
        });
        if (match == table.end())
            out.append(c);
        else
            out.append(match->text);
    }
    return out;
}

// Percent-encodes every character of `text` for which `passes` is false, as its UTF-8 bytes.
template <typename Passes> QString percentEncodeUnless(QStringView text, Passes passes) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (passes(text[i])) {
            out.append(text[i++]);
            continue;
        }
        // A whole run at once, so that a surrogate pair is encoded as its one character.
        const qsizetype begin = i;
        while (i < text.size() && !passes(text[i]))
            ++i;
        appendPercentEncoded(out, text.sliced(begin, i - begin).toUtf8());
    }
    return out;
}

} // namespace

QString replaceUmlauteURLCode(QStringView text) {
    return replaceEach(text, {{u' ', u"+"},
                              {u'ß', u"%C3%9F"},
                              {u'Ä', u"%C3%84"},
                              {u'ä', u"%C3%A4"},
                              {u'Ü', u"%C3%9C"},
                              {u'ü', u"%C3%BC"},
                              {u'Ö', u"%C3%96"},
                              {u'ö', u"%C3%B6"}});
}

QString percentEncodeNonAscii(QStringView text) {
    return percentEncodeUnless(text, [](QChar c) { return c.unicode() < 0x80; });
}

QString escapeCoordinate(QStringView text) {
    return percentEncodeUnless(text, [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u',' ||
               c == u' ';
    });
}

QString escapeCell(QStringView text) {
    // "%" first of all: afterwards every "%" in the text starts an escape of our own.
    const QString reservedEscaped =
        replaceEach(text, {{u'%', u"%25"}, {u'&', u"%26"}, {u'#', u"%23"}, {u'+', u"%2B"}});
    return percentEncodeNonAscii(replaceUmlauteURLCode(reservedEscaped));
}

} // namespace AddressEscaping
