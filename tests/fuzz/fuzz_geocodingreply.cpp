// The geocoding service's reply, any body the network may bring.

#include "FuzzRequire.h"
#include "geo/GeocodingReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const GeocodingReply reply = GeocodingReply::parse(QByteArrayView(data, qsizetype(size)));
    FUZZ_REQUIRE(!reply.rateLimited || reply.kind == GeocodingReply::Kind::Refusal);
    switch (reply.kind) {
    case GeocodingReply::Kind::Location:
        FUZZ_REQUIRE(reply.status.isEmpty() && reply.errorMessage.isEmpty());
        break;
    case GeocodingReply::Kind::NoLocation:
        FUZZ_REQUIRE(reply.latitude.isEmpty() && reply.longitude.isEmpty() &&
                     reply.status.isEmpty());
        break;
    case GeocodingReply::Kind::Refusal:
        FUZZ_REQUIRE(!reply.status.isEmpty() && reply.latitude.isEmpty());
        FUZZ_REQUIRE(reply.rateLimited == (reply.status == u"OVER_QUERY_LIMIT"));
        break;
    case GeocodingReply::Kind::Unusable:
        // Only an error status makes a page no answer.
        FUZZ_REQUIRE(false);
        break;
    }
    return 0;
}
