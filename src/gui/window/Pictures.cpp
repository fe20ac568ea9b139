#include "gui/window/Pictures.h"

#include "core/platform/Platform.h"

#include <QBitmap>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace Pictures {
namespace {

enum class White { Transparent, Opaque };

// Loads the picture into its slot on first success; a failed load leaves the slot empty so the
// next request tries again.
QPixmap load(QPixmap &slot, const QString &fileName, White white) {
    if (slot.isNull()) {
        const QString folder = Platform::ResourceFolder();
        if (QFileInfo(folder).isDir()) {
            QPixmap picture;
            // The files carry their own format; the name's suffix says nothing about it.
            if (picture.load(QDir(folder).filePath(fileName))) {
                if (white == White::Transparent)
                    picture.setMask(picture.createMaskFromColor(Qt::white));
                slot = picture;
            }
        }
    }
    return slot;
}

} // namespace

#define PLOTFINCH_PICTURE(name, white)                                                             \
    QPixmap name() {                                                                               \
        static QPixmap slot;                                                                       \
        return load(slot, QStringLiteral(#name ".pct"), white);                                    \
    }

PLOTFINCH_PICTURE(Ordner, White::Transparent)
PLOTFINCH_PICTURE(erde, White::Transparent)
PLOTFINCH_PICTURE(Trash2, White::Transparent)
PLOTFINCH_PICTURE(Lupe, White::Transparent)
PLOTFINCH_PICTURE(Festplatte, White::Transparent)
PLOTFINCH_PICTURE(TrafficCone, White::Transparent)
PLOTFINCH_PICTURE(About, White::Opaque)

#undef PLOTFINCH_PICTURE

} // namespace Pictures
