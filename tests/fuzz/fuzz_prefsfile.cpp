// The preferences file, whatever a user or another program left in it.

#include "core/prefs/PrefsFile.h"
#include "FuzzRequire.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const PrefsFile::Entries entries = PrefsFile::parse(bytes);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        FUZZ_REQUIRE(!it.key().contains(u'\t') && !it.key().contains(u'\n'));
        FUZZ_REQUIRE(!it.value().contains(u'\n'));
    }
    // Nothing before a line, a broken sequence included, can change the key or value on it.
    const PrefsFile::Entries followed = PrefsFile::parse(bytes.toByteArray() + "\nZ\tz\n");
    FUZZ_REQUIRE(followed.value(u"Z"_s) == u"z"_s);
    return 0;
}
