/*
 * Turns a row's latitude and longitude cells into a Position. It gives none for the excluded
 * fallback pair, for text that is not a fixed-notation number, and for values beyond ±90 or ±180.
 */
#include "core/geo/UsableCoordinates.h"

#include <charconv>
#include <cmath>

namespace {

constexpr double LatitudeLimit = 90;
constexpr double LongitudeLimit = 180;

constexpr QByteArrayView FallbackLatitude = "51.1656910";
constexpr QByteArrayView FallbackLongitude = "10.4515260";

std::optional<double> coordinate(QByteArrayView cell, double limit) {
    // std::from_chars accepts only '-' as a sign, so a single leading '+' is dropped. "+-5" and
    // "++5" keep a '+' and then fail to parse.
    if (cell.startsWith('+') && !cell.startsWith("+-"))
        cell = cell.sliced(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(cell.data(), cell.data() + cell.size(), value, std::chars_format::fixed);
    // The end check rejects trailing text, so "12.5abc" fails. Fixed format stops before an
    // exponent, so "1e5" fails too. The limit is inclusive: 90 passes and 90.0001 does not.
    if (cell.isEmpty() || error != std::errc() || end != cell.data() + cell.size() ||
        !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

} // namespace

namespace UsableCoordinates {

std::optional<Position> of(const AddressRecord &row) {
    const QByteArrayView latitudeCell = row.cellUtf8(AddressRecord::Latitude);
    const QByteArrayView longitudeCell = row.cellUtf8(AddressRecord::Longitude);
    // The pair is compared as text before parsing, so only this exact spelling is excluded;
    // "51.165691" with one digit fewer is accepted.
    if (latitudeCell == FallbackLatitude && longitudeCell == FallbackLongitude)
        return std::nullopt;
    const std::optional<double> latitude = coordinate(latitudeCell, LatitudeLimit);
    const std::optional<double> longitude = coordinate(longitudeCell, LongitudeLimit);
    if (!latitude || !longitude)
        return std::nullopt;
    return Position{*latitude, *longitude};
}

} // namespace UsableCoordinates
