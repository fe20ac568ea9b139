// The nominatim protocol's request builder over any cells and key.

#include "ProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace Qt::Literals::StringLiterals;
    static const QStringList Parameters{u"street"_s, u"postalcode"_s, u"city"_s, u"country"_s};
    static const QStringList Fixed{u"format"_s, u"limit"_s};
    ProtocolFuzz::buildRequest(u"nominatim", u"/search", Parameters, Fixed, data, size);
    return 0;
}
