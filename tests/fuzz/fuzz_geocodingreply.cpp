// The geocoding service's reply, any body the network may bring.

#include "FuzzRequire.h"
#include "geo/GeocodingReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const GeocodingReply reply = GeocodingReply::parse(QByteArrayView(data, qsizetype(size)));
    // What is said about the place goes into tool tips and the answer store as it stands.
    FUZZ_REQUIRE(reply.status == reply.status.trimmed() &&
                 reply.formattedAddress == reply.formattedAddress.trimmed() &&
                 reply.locationType == reply.locationType.trimmed());
    switch (reply.kind) {
    case GeocodingReply::Kind::Location:
        FUZZ_REQUIRE(reply.errorMessage.isEmpty());
        break;
    case GeocodingReply::Kind::NoLocation:
        FUZZ_REQUIRE(reply.latitude.isEmpty() && reply.longitude.isEmpty() &&
                     reply.errorMessage.isEmpty());
        break;
    case GeocodingReply::Kind::Refusal:
        FUZZ_REQUIRE(!reply.status.isEmpty() && reply.latitude.isEmpty());
        break;
    }
    return 0;
}
