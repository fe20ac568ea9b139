#include "core/geo/KeyMask.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <vector>

namespace KeyMask {
namespace {

constexpr int NoByte = -1;

int lowerAscii(int byte) {
    return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return NoByte;
}

// The byte that a percent-escape at `i` stands for, or NoByte.
int escapedByte(const QByteArray &bytes, qsizetype i) {
    if (bytes[i] != '%' || i + 2 >= bytes.size())
        return NoByte;
    const int high = hexValue(bytes[i + 1]);
    const int low = hexValue(bytes[i + 2]);
    return high == NoByte || low == NoByte ? NoByte : high * 16 + low;
}

// How many bytes of the key, from some byte on, a stretch of the text from some byte on spells,
// and where that stretch ends.
struct Match {
    qsizetype keyBytes = 0;
    qsizetype end = 0;
};

// Marks in `masked` every stretch of `bytes` that spells at least `shortest` consecutive bytes
// of `key`, each byte as it stands or as a percent-escape, in any mix and letter case. The
// stretches are found from the end of the text backwards: the match at byte i and key byte j
// extends the one at the byte after the character or escape at i and key byte j + 1.
std::vector<bool> maskedBytes(const QByteArray &bytes, const QByteArray &key, qsizetype shortest) {
    constexpr qsizetype EscapeLength = 3;
    const auto keySize = size_t(key.size());
    // The matches at byte i + d sit in rows[(i + d) % 4]; one row more than an escape is long.
    std::array<std::vector<Match>, EscapeLength + 1> rows;
    rows.fill(std::vector<Match>(keySize + 1));
    std::vector<bool> masked(size_t(bytes.size()), false);
    for (qsizetype i = bytes.size(); i-- > 0;) {
        std::vector<Match> &here = rows[size_t(i) % rows.size()];
        const std::vector<Match> &afterByte = rows[size_t(i + 1) % rows.size()];
        const std::vector<Match> &afterEscape = rows[size_t(i + EscapeLength) % rows.size()];
        const int plain = lowerAscii(static_cast<unsigned char>(bytes[i]));
        const int escaped = lowerAscii(escapedByte(bytes, i));
        Match longest;
        for (size_t j = 0; j < keySize; ++j) {
            const int wanted = static_cast<unsigned char>(key[qsizetype(j)]);
            Match match;
            if (plain == wanted)
                match = {afterByte[j + 1].keyBytes + 1,
                         afterByte[j + 1].keyBytes ? afterByte[j + 1].end : i + 1};
            if (escaped == wanted && afterEscape[j + 1].keyBytes + 1 > match.keyBytes)
                match = {afterEscape[j + 1].keyBytes + 1,
                         afterEscape[j + 1].keyBytes ? afterEscape[j + 1].end : i + EscapeLength};
            here[j] = match;
            if (match.keyBytes > longest.keyBytes ||
                (match.keyBytes == longest.keyBytes && match.end > longest.end))
                longest = match;
        }
        if (longest.keyBytes >= shortest)
            std::fill(masked.begin() + i, masked.begin() + longest.end, true);
    }
    return masked;
}

} // namespace

QString blank(QStringView text, QStringView key) {
    QByteArray lowerKey = key.toUtf8();
    if (lowerKey.isEmpty())
        return text.toString();
    for (char &byte : lowerKey)
        byte = char(lowerAscii(static_cast<unsigned char>(byte)));
    const QByteArray bytes = text.toUtf8();
    const std::vector<bool> masked =
        maskedBytes(bytes, lowerKey, std::min(ShortestRun, lowerKey.size()));
    if (std::find(masked.begin(), masked.end(), true) == masked.end())
        return text.toString();

    QByteArray shown;
    shown.reserve(bytes.size());
    const QByteArray blankBytes = Blank.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!masked[size_t(i)])
            shown += bytes[i];
        else if (i == 0 || !masked[size_t(i - 1)])
            shown += blankBytes;
    }
    return QString::fromUtf8(shown);
}

QString blankUrl(QStringView url) {
    const qsizetype schemeEnd = url.indexOf(u"://");
    const qsizetype authorityStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype authorityEnd = url.size();
    for (const QChar end : {u'/', u'?', u'#'}) {
        const qsizetype at = url.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    QString shown = url.first(authorityStart).toString();
    const QStringView authority = url.sliced(authorityStart, authorityEnd - authorityStart);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        shown += Blank;
        shown += authority.sliced(at);
    } else {
        shown += authority;
    }
    const QStringView rest = url.sliced(authorityEnd);
    const qsizetype query = std::min(rest.indexOf(u'?') < 0 ? rest.size() : rest.indexOf(u'?'),
                                     rest.indexOf(u'#') < 0 ? rest.size() : rest.indexOf(u'#'));
    shown += rest.first(query);
    if (query < rest.size()) {
        shown += rest[query];
        shown += Blank;
    }
    return shown;
}

} // namespace KeyMask
