#pragma once

#include "core/files/AddressListReader.h"
#include "gui/prefs/Prefs_Modul.h"

#include <QString>

#include <exception>
#include <utility>

// Runs one operation so that an unexpected failure ends only that operation and is shown to the
// user as "Exception in ..."; work already done stays done. Returns false after a failure. A file
// that could not be read to its end adds its cause after that line, in plain words the user can
// act on (such as a list that changed while it was read).
template <typename Body> bool Guarded(const QString &failureText, Body &&body) {
    QString notice = failureText;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const AddressListReader::ReadError &error) {
        notice += u'\n' + QString::fromUtf8(error.what());
    } catch (const std::exception &) {
    } catch (...) {
    }
    Prefs_Modul::UpdateProtocoll(notice);
    return false;
}
