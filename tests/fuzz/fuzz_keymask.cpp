// The key blanking over any message and key: the first line is the key, the rest the message,
// into which the key is put once more as it stands and once percent-encoded.

#include "core/geo/KeyMask.h"
#include "FuzzRequire.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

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
    return 0;
}
