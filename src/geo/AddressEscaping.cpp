#include "geo/AddressEscaping.h"

#include <QByteArray>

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

// "%" first of all: after this step every "%" in the text starts an escape of our own.
QString escapeReserved(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'%':
            out.append(u"%25");
            break;
        case u'&':
            out.append(u"%26");
            break;
        case u'#':
            out.append(u"%23");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

} // namespace

QString replaceUmlauteURLCode(QStringView text) {
    // The table's replacements are applied one after the other; since none of them produces a
    // character that a later one matches, a single pass gives the same text.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u' ':
            out.append(u'+');
            break;
        case u'ß':
            out.append(u"%C3%9F");
            break;
        case u'Ä':
            out.append(u"%C3%84");
            break;
        case u'ä':
            out.append(u"%C3%A4");
            break;
        case u'Ü':
            out.append(u"%C3%9C");
            break;
        case u'ü':
            out.append(u"%C3%BC");
            break;
        case u'Ö':
            out.append(u"%C3%96");
            break;
        case u'ö':
            out.append(u"%C3%B6");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QString percentEncodeNonAscii(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].unicode() < 0x80) {
            out.append(text[i++]);
            continue;
        }
        // A whole run at once, so that a surrogate pair is encoded as its one character.
        const qsizetype begin = i;
        while (i < text.size() && text[i].unicode() >= 0x80)
            ++i;
        appendPercentEncoded(out, text.sliced(begin, i - begin).toUtf8());
    }
    return out;
}

QString escapeCell(QStringView text) {
    return percentEncodeNonAscii(replaceUmlauteURLCode(escapeReserved(text)));
}

} // namespace AddressEscaping
