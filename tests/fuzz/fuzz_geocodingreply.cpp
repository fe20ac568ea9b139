// The geocoding service's reply, any body the network may bring.

#include "core/geo/GeocodingReply.h"
#include "FuzzRequire.h"
#include "ProtocolFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const GeocodingReply reply = GeocodingReply::parse(QByteArrayView(data, qsizetype(size)));
    FUZZ_REQUIRE(!reply.rateLimited || reply.kind == GeocodingReply::Kind::Refusal);
    ProtocolFuzz::requireCandidates(reply);
    // What is said about the place goes into tool tips and the answer store as it stands.
    FUZZ_REQUIRE(reply.status == reply.status.trimmed() &&
                 reply.formattedAddress == reply.formattedAddress.trimmed() &&
                 reply.locationType == reply.locationType.trimmed());
    switch (reply.kind) {
    case GeocodingReply::Kind::Location:
        FUZZ_REQUIRE(reply.errorMessage.isEmpty() && !reply.nothingFound);
        break;
    case GeocodingReply::Kind::NoLocation:
        FUZZ_REQUIRE(reply.latitude.isEmpty() && reply.longitude.isEmpty() &&
                     reply.errorMessage.isEmpty());
        FUZZ_REQUIRE(reply.nothingFound == (reply.status == u"ZERO_RESULTS"));
        break;
    case GeocodingReply::Kind::Refusal:
        FUZZ_REQUIRE(!reply.status.isEmpty() && reply.latitude.isEmpty());
        FUZZ_REQUIRE(reply.rateLimited == (reply.status == u"OVER_QUERY_LIMIT"));
        break;
    case GeocodingReply::Kind::Unusable:
        // At status 200 only a page that holds no geocoding status: text that is no XML, or HTML.
        FUZZ_REQUIRE(reply.httpStatus == 200 && reply.status.isEmpty() && reply.latitude.isEmpty());
        break;
    }
    return 0;
}
