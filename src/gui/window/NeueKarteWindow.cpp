#include "gui/window/NeueKarteWindow.h"

#include "core/table/AddressTableModel.h"
#include "gui/dialogs/AboutWindow.h"
#include "gui/dialogs/GlobalModule.h"
#include "gui/dialogs/Guarded.h"
#include "gui/dialogs/StatusBarWindow.h"
#include "gui/dialogs/WarnWindow.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/App.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/Pictures.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Distances the anchored controls keep to the content area's edges.
constexpr int TableLeft = 18;
constexpr int TableTop = 37;
constexpr int TableRightMargin = 20;
constexpr int TableBottomMargin = 68;
constexpr int AboutLeft = 18;
constexpr int AboutBottomMargin = 56; // top edge above the bottom edge
constexpr int QuitRightMargin = 134;  // left edge from the right edge
constexpr int QuitBottomMargin = 54;

QToolButton *makeIconButton(QWidget *parent, const QRect &geometry, const QString &caption,
                            const QPixmap &icon) {
    auto *button = new QToolButton(parent);
    button->setGeometry(geometry);
    button->setText(caption);
    if (!icon.isNull())
        button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

NeueKarteWindow::NeueKarteWindow(QWidget *parent)
    : QMainWindow(parent), m_scroller(new QScrollArea(this)), m_content(new QWidget) {
    setWindowTitle(u"plotfinch"_s);
    // Where the window has its design size or more, the view shows all of the content and no
    // scroll bar: the window looks as it would without it.
    m_scroller->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control; it scrolls to the one it reaches.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setWidgetResizable(true);
    m_scroller->setWidget(m_content);
    m_scroller->setMinimumSize(DesignWidth, MinimumHeight);
    setCentralWidget(m_scroller);
    m_content->setMinimumSize(DesignWidth, MinimumHeight);
    m_content->installEventFilter(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // An address list dropped on the window loads as "Choose File..." would load it.
    setAcceptDrops(true);

    ChooseFileBtn =
        makeIconButton(m_content, {18, 9, 130, 22}, tr("Choose File..."), Pictures::Ordner());
    AdresslistBox = new SortableListbox(m_content);
    AdresslistBox->setGeometry(18, 37, 892, 338);
    GeodatenBtn = makeIconButton(m_content, {151, 9, 186, 22}, tr("Fetch geocoordinates..."),
                                 Pictures::erde());
    SaveFileBtn = makeIconButton(m_content, {642, 9, 131, 22}, tr("Save tab-file..."),
                                 Pictures::Festplatte());
    GeoSocket = new GeocodingEngine(this);
    QuitBtn = new QPushButton(tr("Quit"), m_content);
    QuitBtn->setGeometry(796, 389, 114, 20);
    QuitBtn->setAutoDefault(false);
    GoogleBtn =
        makeIconButton(m_content, {478, 9, 149, 22}, tr("Show in browser"), Pictures::Lupe());
    SaveKMLFileBtn = makeIconButton(m_content, {776, 9, 134, 22}, tr("Save kml-file..."),
                                    Pictures::Festplatte());
    DeleteBtn =
        makeIconButton(m_content, {340, 9, 135, 22}, tr("Remove row(s)..."), Pictures::Trash2());
    GeoSocketMarkierte = new GeocodingEngine(this);
    AboutBtn = makeIconButton(m_content, {18, 387, 69, 22}, tr("About"), Pictures::TrafficCone());

    for (QToolButton *button : {GeodatenBtn, SaveFileBtn, GoogleBtn, SaveKMLFileBtn, DeleteBtn})
        button->setEnabled(false);

    connect(ChooseFileBtn, &QToolButton::clicked, this, &NeueKarteWindow::ChooseFileBtn_Action);
    connect(GeodatenBtn, &QToolButton::clicked, this, &NeueKarteWindow::GeodatenBtn_Action);
    connect(SaveFileBtn, &QToolButton::clicked, this, &NeueKarteWindow::SaveFileBtn_Action);
    connect(SaveKMLFileBtn, &QToolButton::clicked, this, &NeueKarteWindow::SaveKMLFileBtn_Action);
    connect(DeleteBtn, &QToolButton::clicked, this, &NeueKarteWindow::DeleteBtn_Action);
    connect(QuitBtn, &QPushButton::clicked, this, &NeueKarteWindow::QuitBtn_Action);
    connect(AboutBtn, &QToolButton::clicked, this, &NeueKarteWindow::AboutBtn_Action);
    connect(AdresslistBox, &SortableListbox::selectionChangedByUser, this,
            &NeueKarteWindow::AdresslistBox_Change);
    p_ConnectGeoSocket(GeoSocket, &NeueKarteWindow::GeoSocket_PageReceived,
                       &NeueKarteWindow::GeoSocket_Error);
    p_ConnectGeoSocket(GeoSocketMarkierte, &NeueKarteWindow::GeoSocketMarkierte_PageReceived,
                       &NeueKarteWindow::GeoSocketMarkierte_Error);
    p_ShowGeodatenOutcomes();

    // The open handlers of the controls.
    AdresslistBox_Open();
    GoogleBtn_Open();
    p_SetUpKeyboard();
    p_SetUpMapPage();
    p_SetUpReview();
    p_SetUpMapPane();
    p_SetUpRowPanel();

    resize(DesignWidth, DesignHeight);
}

NeueKarteWindow::~NeueKarteWindow() = default;

void NeueKarteWindow::AdresslistBox_Open() {
    AdresslistBox->ColumnCount_SetValue(AddressRecord::ColumnCount);
    const QString headings[] = {u"#"_s,    u"name"_s,    u"description"_s, u"street"_s,   u"zip"_s,
                                u"city"_s, u"country"_s, u"latitude"_s,    u"longitude"_s};
    for (int column = 0; column < AddressRecord::ColumnCount; ++column)
        AdresslistBox->table()->setHeading(column, headings[column]);
    AdresslistBox->setColumnWidthPercentages({5, 10, 20, 20, 5, 10, 10, 10, 10});
    AdresslistBox->ColumnSortTypes[AddressRecord::Number] = SortableListbox::NumericSort;
    AdresslistBox->ColumnSortTypes[AddressRecord::Latitude] = SortableListbox::NumericSort;
    AdresslistBox->ColumnSortTypes[AddressRecord::Longitude] = SortableListbox::NumericSort;
}

void NeueKarteWindow::AdresslistBox_Change() {
    const int selected = AdresslistBox->selectionCount();
    DeleteBtn->setEnabled(selected >= 1);
    GoogleBtn->setEnabled(selected == 1);
}

void NeueKarteWindow::enableRowButtons() {
    const bool hasRows = AdresslistBox->rowCount() > 0;
    for (QToolButton *button : {GeodatenBtn, SaveFileBtn, SaveKMLFileBtn})
        button->setEnabled(hasRows);
}

void NeueKarteWindow::QuitBtn_Action() {
    App::QuitConfirmation();
}

void NeueKarteWindow::GoogleBtn_Open() {
    auto *menu = new QMenu(GoogleBtn);
    const QString rows[] = {tr("by address..."), tr("by geocoordinates...")};
    for (int row = 0; row < 2; ++row)
        connect(menu->addAction(rows[row]), &QAction::triggered, this,
                [this, row] { GoogleBtn_Action(row); });
    GoogleBtn->setMenu(menu);
    GoogleBtn->setPopupMode(QToolButton::InstantPopup);
}

void NeueKarteWindow::DeleteBtn_Action() {
    Guarded(u"Exception in RemoveRows"_s, [this] {
        WarnWindow::Ask(1, tr("Really remove selected rows?"), tr("OK"), tr("Abbrechen"));
        if (GlobalModule::WarnWindowResult != 1)
            return;
        p_RemoveRows(AdresslistBox->selectedRowRanges());
        AdresslistBox_Change();
    });
}

void NeueKarteWindow::AboutBtn_Action() {
    AboutWindow::ShowShared()->CloseTimer->stop();
}

void NeueKarteWindow::showEvent(QShowEvent *event) {
    if (!m_placed) {
        m_placed = true;
        p_FitToScreen();
    }
    QMainWindow::showEvent(event);
    for (QDockWidget *dock : findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly))
        if (dock->isVisible())
            p_WidenDock(dock);
}

void NeueKarteWindow::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    // The window manager has framed the window since it was fitted: fitted once more, with the
    // frame; what the user does with the window after that is the user's.
    if (m_fittedFrame && *m_fittedFrame != frameGeometry().size() - geometry().size()) {
        p_FitToScreen();
        m_fittedFrame.reset();
    }
}

void NeueKarteWindow::p_FitToScreen() {
    // The menu bar lives inside the window: the content area below it gets the design size.
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    QSize size(DesignWidth, DesignHeight + menuHeight);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(size);
        return;
    }
    // The frame's size is known once the window manager has framed the window; before that, it
    // is what the window system says it will be, or nothing.
    const QRect available = screen->availableGeometry();
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = available.size() - frame;
    if (size.width() <= room.width() && size.height() <= room.height()) {
        m_fittedFrame.reset();
        resize(size);
        move(available.center() - rect().center());
        return;
    }
    m_fittedFrame = frame;
    m_scroller->setMinimumSize(std::min(DesignWidth, room.width()),
                               std::min(int(MinimumHeight), room.height() - menuHeight));
    // The window's own minimum follows at once, not when the layout next runs: it bounds the
    // size set next.
    layout()->activate();
    size = size.boundedTo(room);
    resize(size);
    // Centred where there is room to spare; from the screen's edge where there is none.
    QRect placed(QPoint(), size + frame);
    placed.moveCenter(available.center());
    move(std::max(placed.left(), available.left()), std::max(placed.top(), available.top()));
}

void NeueKarteWindow::closeEvent(QCloseEvent *event) {
    // Closing the window ends the application, so it asks first, like "Quit".
    if (App::QuitConfirmation())
        event->accept();
    else
        event->ignore();
}

bool NeueKarteWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_content && event->type() == QEvent::Resize)
        placeAnchoredControls();
    if (event->type() == QEvent::Close)
        if (const auto *dock = qobject_cast<QDockWidget *>(watched))
            p_KeepDockShown(dock, false);
    return QMainWindow::eventFilter(watched, event);
}

void NeueKarteWindow::placeAnchoredControls() {
    const int w = m_content->width();
    const int h = m_content->height();
    AdresslistBox->setGeometry(TableLeft, TableTop, w - TableLeft - TableRightMargin,
                               h - TableTop - TableBottomMargin);
    AboutBtn->move(AboutLeft, h - AboutBottomMargin);
    QuitBtn->move(w - QuitRightMargin, h - QuitBottomMargin);
}

// A dock of the right side or the bottom, hidden unless the preferences key of its object name
// holds "1" (so the window opens as it did before there were docks). Its own action, which follows
// it however it is shown or closed, is its command in the Commands menu. Its state is kept when
// the user changes it (the command, the dock's close button), not when the window closes and
// takes its docks along.
void NeueKarteWindow::p_SetUpDock(QDockWidget *dock, QAction *&command,
                                  const QKeySequence &shortcut) {
    dock->setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, dock, Qt::Vertical);
    const bool shown = Prefs_Modul::Prefs_GetValue(dock->objectName()) == u"1";
    dock->setVisible(shown);
    command = dock->toggleViewAction();
    // A dock hidden before its window shows gets no hide event to tell its action.
    command->setChecked(shown);
    command->setShortcut(shortcut);
    CommandsMenu->addAction(command);
    addAction(command);
    connect(command, &QAction::triggered, this,
            [dock](bool checked) { p_KeepDockShown(dock, checked); });
    connect(command, &QAction::toggled, dock, [this, dock](bool shown) {
        if (shown)
            p_WidenDock(dock);
    });
    dock->installEventFilter(this);
}

void NeueKarteWindow::p_KeepDockShown(const QDockWidget *dock, bool shown) {
    Prefs_Modul::Prefs_PutValue(dock->objectName(), shown ? u"1"_s : QString());
    Prefs_Modul::Prefs_WriteToFile();
}

// A dock's first size is that of its content, which for a web view is next to nothing, and the
// table keeps its design width: a dock beside it widens the window by half of that, once the window
// has laid it out, as far as the screen has room (the window then moves left to stay on it).
void NeueKarteWindow::p_WidenDock(QDockWidget *dock) {
    QTimer::singleShot(0, dock, [this, dock] {
        constexpr int DockWidth = DesignWidth / 2;
        if (!dock->isVisible() || dock->isFloating() ||
            dockWidgetArea(dock) != Qt::RightDockWidgetArea || dock->width() >= DockWidth)
            return;
        if (!isMaximized() && !isFullScreen()) {
            int widened = width() + DockWidth - dock->width();
            const QScreen *screen = this->screen();
            const QRect available = screen ? screen->availableGeometry() : QRect();
            const int frame = frameGeometry().width() - geometry().width();
            if (screen)
                widened = std::max(width(), std::min(widened, available.width() - frame));
            resize(widened, height());
            if (screen && frameGeometry().right() > available.right())
                move(std::max(available.left(), available.right() + 1 - widened - frame), y());
        }
        resizeDocks({dock}, {DockWidth}, Qt::Horizontal);
    });
}
