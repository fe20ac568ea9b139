#pragma once

#include <QString>

// The process-wide names and folders that the preferences, the dialogs and the command line share.
namespace Platform {

// The application's display name and its version strings.
QString DisplayName();
QString ShortVersion();
QString LongVersion();

// The folder holding the pictures: "resources" beside the executable in the build tree, the
// installed data folder otherwise.
QString ResourceFolder();
// The user's per-user configuration folder.
QString PreferencesFolder();

} // namespace Platform
