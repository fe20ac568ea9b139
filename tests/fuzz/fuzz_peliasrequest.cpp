// The pelias protocol's request builder over any cells and key.

#include "ProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace Qt::Literals::StringLiterals;
    static const QStringList Parameters{u"address"_s, u"postalcode"_s, u"locality"_s, u"country"_s};
    static const QStringList Fixed{u"size"_s};
    ProtocolFuzz::buildRequest(u"pelias", u"/v1/search/structured", Parameters, Fixed, data, size);
    return 0;
}
