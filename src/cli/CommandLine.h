#pragma once

#include <QString>
#include <QStringView>

class QCommandLineParser;

// plotfinch without its window: "plotfinch geocode ...", "plotfinch convert ..." and
// "plotfinch store ...", run with a QCoreApplication, so that no display is needed, and nothing
// on the way can show a dialog.
namespace CommandLine {

enum ExitStatus : int {
    Success = 0,
    WorkFailed = 1, // the list refused or unreadable, the run failed, an output not written
    BadUsage = 2,
    Cancelled = 130, // Ctrl+C, as shells report a process that SIGINT ended
    // Ended by a signal other than Ctrl+C (SIGTERM 143, SIGHUP 129): this plus its number, as
    // shells report it.
    SignalBase = 128,
};

// Whether the arguments ask for the command line rather than the window: a first argument that
// is no option (a command, or a mistake for one) unless it is the only one and names a file, the
// help or the version, or a command's name anywhere. Anything else, such as a file to load or
// Qt's own options ("-platform offscreen"), is the window's.
bool wanted(int argc, char **argv);

// Runs the command line to its end; the exit status.
int run(int argc, char **argv);

// The parser's help, its usage line naming `command` after the program (empty: before any
// command).
QString commandHelp(const QCommandLineParser &parser, const QString &program, QStringView command);

// Says on standard error what is wrong with the arguments of `command` (empty: before any
// command) and where help is; BadUsage.
int usageError(const QString &command, const QString &text);

} // namespace CommandLine
