#pragma once

#include <QPixmap>

// The project pictures, loaded by name from the resource folder on first use and kept for the
// life of the process. A failed load gives a null pixmap and is tried again on the next request.
// All but About show white as transparent.
namespace Pictures {
QPixmap Ordner();
QPixmap erde();
QPixmap Trash2();
QPixmap Lupe();
QPixmap Festplatte();
QPixmap TrafficCone();
QPixmap About();
} // namespace Pictures
