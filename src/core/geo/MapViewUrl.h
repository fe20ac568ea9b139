#pragma once

#include <QString>
#include <QStringView>

struct ServiceBase;

// The map page of one row, opened in the browser: located by the address or by the coordinates.
namespace MapViewUrl {

// False when street, zip and city are all empty (the country alone locates nothing).
bool addressComplete(QStringView street, QStringView zip, QStringView city);
// False when a coordinate is empty or holds the marker "error" or "data", in any letter case.
bool geodataComplete(QStringView latitude, QStringView longitude);

// Address cells as they stand in the table; they are escaped here.
QString byAddress(const ServiceBase &mapService, QStringView street, QStringView zip,
                  QStringView city, QStringView country);
// Numbers go in as they stand; any other character of the cells is escaped.
QString byCoordinates(const ServiceBase &mapService, QStringView latitude, QStringView longitude);

} // namespace MapViewUrl
