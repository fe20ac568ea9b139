// The main window from the keyboard: the shortcuts and their "Commands" menu, the Tab order, and
// the keys that press a focused button or open the current row.

#include "gui/window/NeueKarteWindow.h"

#include "gui/dialogs/StatusBarWindow.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/ReturnKeyClicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

bool NeueKarteWindow::p_Idle() const {
    // The progress windows count on their own: a run or a sort must never meet a second command,
    // even if its window was hidden behind the application's back.
    return !QApplication::activeModalWidget() && !WWIn && !AdresslistBox->TaskStatusWin;
}

void NeueKarteWindow::p_SetUpKeyboard() {
    // Tab goes along the top row from left to right, into the table, then to About and Quit.
    QWidget *const tabOrder[] = {ChooseFileBtn,  GeodatenBtn,   DeleteBtn, GoogleBtn, SaveFileBtn,
                                 SaveKMLFileBtn, AdresslistBox, AboutBtn,  QuitBtn};
    auto *returnKeyClicks = new ReturnKeyClicks(this);
    for (QWidget *control : tabOrder) {
        control->setFocusPolicy(Qt::StrongFocus);
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            returnKeyClicks->watch(button);
    }
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // Tab leaves the table instead of walking its cells.
    AdresslistBox->setTabKeyNavigation(false);

    CommandsMenu = new CommandMenu(tr("Commands"), this, [this] { return p_Idle(); });
    CommandsMenu->setObjectName(u"CommandsMenu"_s);
    CommandsMenu->addCommand(ChooseFileBtn, QKeySequence(Qt::CTRL | Qt::Key_O));
    CommandsMenu->addCommand(GeodatenBtn, QKeySequence(Qt::CTRL | Qt::Key_G));
    CommandsMenu->addCommand(DeleteBtn, QKeySequence(Qt::Key_Delete));
    CommandsMenu->addCommand(GoogleBtn, QKeySequence(Qt::CTRL | Qt::Key_B));
    CommandsMenu->addCommand(SaveFileBtn, QKeySequence(Qt::CTRL | Qt::Key_S));
    CommandsMenu->addCommand(SaveKMLFileBtn, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    LoadWithChoiceMenue =
        CommandsMenu->addCommand(tr("Load with column choice..."), QKeySequence(), [this] {
            const QString path = QFileDialog::getOpenFileName(this);
            if (!path.isEmpty())
                LoadAddressList(path, true);
        });
    PasteListMenue = CommandsMenu->addCommand(tr("Paste list"), QKeySequence(Qt::CTRL | Qt::Key_V),
                                              [this] { p_PasteList(); });
    SaveAsMenue =
        CommandsMenu->addCommand(tr("Save as..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
                                 [this] { SaveAsMenue_Action(); });
    SaveAsMenue->setObjectName(u"SaveAsMenue"_s);
    CommandsMenu->enableWith(SaveAsMenue, SaveKMLFileBtn);

    connect(AdresslistBox, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { AdresslistBox_OpenRow(index.row()); });
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        new QShortcut(
            QKeySequence(key), AdresslistBox,
            [this] { AdresslistBox_OpenRow(AdresslistBox->currentIndex().row()); },
            Qt::WidgetShortcut);
}
