#pragma once

#include "core/geo/GeocodingOutcome.h"
#include "core/table/AddressRecord.h"

#include <QByteArray>
#include <QStringView>

#include <array>

// What became of a row, as the attributes a saved file carries beside the row's columns, so that
// doubtful rows can still be picked out once the list is in another tool.
namespace OutcomeAttributes {

inline constexpr int Count = 6;
inline constexpr std::array<QStringView, Count> Names{
    u"geocode_status",          u"geocode_service_status", u"geocode_location_type",
    u"geocode_matched_address", u"geocode_source",         u"geocode_date"};

// The texts, UTF-8, in the order of Names. Without an outcome the row's cells tell what they can:
// usable coordinates were set by hand (or came with the list), empty ones were never asked for,
// the markers tell what an earlier run found, and anything else was changed into no place.
std::array<QByteArray, Count> of(const AddressRecord &row, const GeocodingOutcome *outcome);

} // namespace OutcomeAttributes
