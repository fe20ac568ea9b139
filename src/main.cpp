#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "gui/platform/DisplayCheck.h"
#include "gui/window/App.h"

int main(int argc, char *argv[]) {
    // A sub-command runs without a window, and so without the window's application object.
    if (CommandLine::wanted(argc, argv))
        return CommandLine::run(argc, argv);
    if (DisplayCheck::missing(argc, argv)) {
        Console::error(QString::fromUtf16(DisplayCheck::Missing));
        return CommandLine::WorkFailed;
    }
    App app(argc, argv);
    return app.exec();
}
