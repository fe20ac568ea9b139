#include "gui/window/MainMenue.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

MainMenue::MainMenue(QWidget *parent) : QMenuBar(parent) {
    QMenu *fileMenu = addMenu(tr("File"));
    fileMenu->setObjectName(u"FileMenu"_s);

    QAction *about = fileMenu->addAction(tr("About plotfinch"));
    about->setObjectName(u"AboutMenue"_s);
    about->setMenuRole(QAction::AboutRole);

    QAction *quit = fileMenu->addAction(tr("Quit"));
    quit->setObjectName(u"FileQuit"_s);
    quit->setMenuRole(QAction::QuitRole);
    // Some platforms (the offscreen one among them) name no quit key; Ctrl+Q is the usual one.
    const QKeySequence platformQuit(QKeySequence::Quit);
    quit->setShortcut(platformQuit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : platformQuit);
    // The window owning the menu bar may not have the focus widget's ancestors; the shortcut
    // must work from anywhere in it.
    quit->setShortcutContext(Qt::ApplicationShortcut);
}
