#include "cli/CommandLine.h"
#include "gui/window/App.h"

int main(int argc, char *argv[]) {
    // A sub-command runs without a window, and so without the window's application object.
    if (CommandLine::wanted(argc, argv))
        return CommandLine::run(argc, argv);
    App app(argc, argv);
    return app.exec();
}
