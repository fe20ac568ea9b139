#pragma once

#include <QString>

// Whether the window can come up at all. Without a display the toolkit's window system plugin
// ends the process with an abort and a page about plugins; the command line needs no display,
// and saying so is more use to someone on a server or in a terminal session.
namespace DisplayCheck {

// Told on standard error, after the program's name, when no display is found, in the user's
// language: call with an application object whose translations are installed.
QString missingText();

// Whether the window system these arguments and the environment choose (the default one, or X11
// named by "-platform xcb" or QT_QPA_PLATFORM) has no display to connect to: neither DISPLAY nor
// WAYLAND_DISPLAY is set, nor "-display" given. Any other platform (offscreen, vnc, ...) is left
// to the toolkit. Call before the application object is made.
bool missing(int argc, char **argv);

} // namespace DisplayCheck
