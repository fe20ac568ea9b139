#pragma once

#include "gui/prefs/Prefs_Modul.h"

#include <QString>

#include <exception>
#include <utility>

// Runs one operation so that an unexpected failure ends only that operation and is shown to the
// user as "Exception in ..."; work already done stays done. Returns false after a failure.
template <typename Body> bool Guarded(const QString &failureText, Body &&body) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception &) {
    } catch (...) {
    }
    Prefs_Modul::UpdateProtocoll(failureText);
    return false;
}
