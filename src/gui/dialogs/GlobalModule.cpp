/*
 * Holds the one definition of WarnWindowResult, which starts at 0.
 */
#include "gui/dialogs/GlobalModule.h"

namespace GlobalModule {
qint32 WarnWindowResult = 0;
} // namespace GlobalModule
