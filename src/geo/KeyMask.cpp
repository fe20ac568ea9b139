#include "geo/KeyMask.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace KeyMask {
namespace {

// One byte of the text as it is compared: its value in lower case, and the bytes of the text it
// stands for (three for a percent-escape).
struct Unit {
    unsigned char value;
    qsizetype begin;
    qsizetype end;
};

unsigned char lowerAscii(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::vector<Unit> units(const QByteArray &bytes, bool decodeEscapes) {
    std::vector<Unit> out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        if (decodeEscapes && bytes[i] == '%' && i + 2 < bytes.size() &&
            hexValue(bytes[i + 1]) >= 0 && hexValue(bytes[i + 2]) >= 0) {
            const auto value =
                static_cast<unsigned char>(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            out.push_back({lowerAscii(value), i, i + 3});
            i += 3;
            continue;
        }
        out.push_back({lowerAscii(static_cast<unsigned char>(bytes[i])), i, i + 1});
        ++i;
    }
    return out;
}

// Marks in `masked` the bytes of every run of `units` that matches at least `shortest`
// consecutive bytes of `key`.
void markRuns(const std::vector<Unit> &units, const QByteArray &key, qsizetype shortest,
              std::vector<bool> &masked) {
    const auto keySize = static_cast<size_t>(key.size());
    // match[j]: how many units from the current one on agree with the key from byte j on.
    std::vector<qsizetype> match(keySize + 1, 0);
    std::vector<qsizetype> next(keySize + 1, 0);
    for (size_t i = units.size(); i-- > 0;) {
        qsizetype longest = 0;
        for (size_t j = 0; j < keySize; ++j) {
            match[j] = units[i].value == static_cast<unsigned char>(key[j]) ? next[j + 1] + 1 : 0;
            longest = std::max(longest, match[j]);
        }
        if (longest >= shortest)
            std::fill(masked.begin() + units[i].begin,
                      masked.begin() + units[i + size_t(longest) - 1].end, true);
        std::swap(match, next);
    }
}

} // namespace

QString blank(QStringView text, QStringView key) {
    QByteArray lowerKey = key.toUtf8();
    if (lowerKey.isEmpty())
        return text.toString();
    for (char &byte : lowerKey)
        byte = static_cast<char>(lowerAscii(static_cast<unsigned char>(byte)));
    const QByteArray bytes = text.toUtf8();
    const qsizetype shortest = std::min(ShortestRun, lowerKey.size());
    std::vector<bool> masked(static_cast<size_t>(bytes.size()), false);
    for (const bool decodeEscapes : {false, true})
        markRuns(units(bytes, decodeEscapes), lowerKey, shortest, masked);
    if (std::find(masked.begin(), masked.end(), true) == masked.end())
        return text.toString();

    QByteArray out;
    out.reserve(bytes.size());
    const QByteArray blankBytes = Blank.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!masked[size_t(i)])
            out += bytes[i];
        else if (i == 0 || !masked[size_t(i - 1)])
            out += blankBytes;
    }
    return QString::fromUtf8(out);
}

} // namespace KeyMask
