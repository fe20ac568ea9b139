// The key blanking over any message and key: the first line is the key, the rest the message,
// into which the key is put once more as it stands and once percent-encoded; then a service URL
// made of them.

#include "core/geo/KeyMask.h"
#include "FuzzRequire.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(QByteArrayView(data, qsizetype(size)));
    const qsizetype lineEnd = text.indexOf(u'\n');
    const QString key = lineEnd < 0 ? text : text.first(lineEnd);
    const QString message = lineEnd < 0 ? QString() : text.sliced(lineEnd + 1);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(key));
    const QString shown =
        KeyMask::blank(message + key + message + encoded.toLower() + message, key);
    if (!key.isEmpty()) {
        FUZZ_REQUIRE(!shown.contains(key, Qt::CaseInsensitive));
        FUZZ_REQUIRE(!shown.contains(encoded, Qt::CaseInsensitive));
    }
    // A service's URL with the key as its password and its query: neither shows.
    const QString url = u"https://user:"_s + encoded + u"@"_s + message + u"?key="_s + key;
    const QString shownUrl = KeyMask::blankUrl(url);
    if (!encoded.isEmpty() && !message.contains(encoded))
        FUZZ_REQUIRE(!shownUrl.contains(u":"_s + encoded + u"@"_s));
    FUZZ_REQUIRE(!shownUrl.contains(u"?key="_s));
    return 0;
}
