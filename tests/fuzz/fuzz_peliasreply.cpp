// The pelias protocol's reply reader, over any status, Retry-After and body.

#include "ProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    ProtocolFuzz::readReply(u"pelias", data, size);
    return 0;
}
