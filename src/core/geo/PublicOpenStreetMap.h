#pragma once

#include <QStringView>

struct ServiceBase;

// The OpenStreetMap Foundation's own geocoding service: free to use on its terms, one of which
// is that the data be credited wherever it is shown.
namespace PublicOpenStreetMap {

inline constexpr QStringView Host = u"nominatim.openstreetmap.org";
inline constexpr QStringView Attribution = u"© OpenStreetMap contributors";

// Whether requests to `base` go to that service (by its host name, whatever scheme or port).
bool isService(const ServiceBase &base);

// Whether this process has shown coordinates from that service; once it has, it says so until
// it ends.
void noteUsed();
bool used();

} // namespace PublicOpenStreetMap
