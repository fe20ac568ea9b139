#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "core/platform/Translations.h"
#include "gui/platform/DisplayCheck.h"
#include "gui/window/App.h"

#include <QCoreApplication>

int main(int argc, char *argv[]) {
    // A sub-command runs without a window, and so without the window's application object.
    if (CommandLine::wanted(argc, argv))
        return CommandLine::run(argc, argv);
    if (DisplayCheck::missing(argc, argv)) {
        // Without the window's application object, which would abort; enough for the message.
        const QCoreApplication console(argc, argv);
        Translations::install();
        Console::error(DisplayCheck::missingText());
        return CommandLine::WorkFailed;
    }
    App app(argc, argv);
    return app.exec();
}
