#pragma once

#include "core/table/AddressRecord.h"

#include <optional>

// Whether a row's coordinate cells name a place: two decimal numbers with "." as decimal point,
// an optional sign and no exponent, the latitude within 90 and the longitude within 180, and not
// the point the geocoder gives for Germany as a whole (51.1656910 / 10.4515260, no real address).
// The markers "error" and "data", empty cells and anything typed that is no such number are not.
namespace UsableCoordinates {

struct Position {
    double latitude = 0;
    double longitude = 0;
};

std::optional<Position> of(const AddressRecord &row);

} // namespace UsableCoordinates
