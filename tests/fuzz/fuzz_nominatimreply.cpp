// The nominatim protocol's reply reader, over any status, Retry-After and body.

#include "ProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    ProtocolFuzz::readReply(u"nominatim", data, size);
    return 0;
}
