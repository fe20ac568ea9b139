#pragma once

#include <QtGlobal>

namespace GlobalModule {
// The answer to the last question asked through WarnWindow: 1, 2 or 3 for the button pressed,
// -1 when the dialog was closed with Escape. 0 until the first question.
extern qint32 WarnWindowResult;
} // namespace GlobalModule
