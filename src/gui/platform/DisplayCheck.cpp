/*
 * Checks, before the application object exists, whether the default or X11 window system would
 * find no display. The arguments' platform and display options decide this, with the environment
 * as fallback, and missingText supplies the message to print in that case.
 */
#include "gui/platform/DisplayCheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstring>

namespace DisplayCheck {

QString missingText() {
    return QCoreApplication::translate(
        "DisplayCheck",
        "no display was found; \"plotfinch geocode\" and \"plotfinch convert\" work without one.");
}

bool missing(int argc, char **argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool displayGiven = false;
    for (int index = 1; index < argc; ++index) {
        // The toolkit takes its options with one dash or two.
        const char *option =
            argv[index][0] == '-' && argv[index][1] == '-' ? argv[index] + 1 : argv[index];
        // A later -platform overrides an earlier one and QT_QPA_PLATFORM; an option given last,
        // with no value after it, is ignored.
        if (std::strcmp(option, "-platform") == 0 && index + 1 < argc)
            platform = argv[index + 1];
        else if (std::strcmp(option, "-display") == 0 && index + 1 < argc)
            displayGiven = true;
    }
    // "xcb:option=value": the name before the options.
    const qsizetype colon = platform.indexOf(':');
    const QByteArray name = colon < 0 ? platform : platform.left(colon);
    // An empty name means the default platform; for example "offscreen:x=1" gives "offscreen" and
    // so false.
    if (!name.isEmpty() && name != "xcb")
        return false;
    return !displayGiven && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return false;
#endif
}

} // namespace DisplayCheck
