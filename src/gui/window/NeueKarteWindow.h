#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

#include "core/files/StepProgress.h"
#include "core/geo/GeocodingEngine.h"
#include "core/geo/GeocodingSettings.h"
#include "core/geo/RowOutcomes.h"
#include "core/table/AddressList.h"
#include "core/table/AddressRecord.h"
#include "core/table/RowRange.h"
#include "gui/dialogs/ColumnChoiceDialog.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QUndoStack;
class QToolButton;
class QAction;
class QDockWidget;
class CommandMenu;
class MapPane;
class RowPanel;
class SortableListbox;
class StatusBarWindow;

// The main window: the command buttons along the top, the address table, About and Quit.
class NeueKarteWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 930;
    static constexpr int DesignHeight = 443;
    static constexpr int MinimumHeight = 192;

    explicit NeueKarteWindow(QWidget *parent = nullptr);
    ~NeueKarteWindow() override;

    QToolButton *ChooseFileBtn;
    SortableListbox *AdresslistBox;
    QToolButton *GeodatenBtn;
    QToolButton *SaveFileBtn;
    GeocodingEngine *GeoSocket; // carries the runs over all rows
    QPushButton *QuitBtn;
    QToolButton *GoogleBtn;
    QToolButton *SaveKMLFileBtn;
    QToolButton *DeleteBtn;
    GeocodingEngine *GeoSocketMarkierte; // carries the runs over the selected rows
    QToolButton *AboutBtn;
    // The command buttons' entries with their shortcuts; App puts it beside "File".
    CommandMenu *CommandsMenu;
    // "All rows on a map...": in the "Commands" menu and the popup of "Show in browser".
    QAction *MapPageMenue;
    // "Save as...": the table with its outcomes in a format of GIS, GPS or spreadsheet tools.
    QAction *SaveAsMenue;
    // "Load with column choice..." and "Paste list", in the "Commands" menu.
    QAction *LoadWithChoiceMenue;
    QAction *PasteListMenue;
    // "Map pane": shows and hides the map beside the table.
    QAction *MapPaneMenue;
    // "Row panel": shows and hides the selected row in plain words.
    QAction *RowPanelMenue;
    // Review and fix, in the "Commands" menu.
    QAction *UndoMenue;
    QAction *RedoMenue;
    QAction *NextLookMenue;
    QAction *PreviousLookMenue;
    QAction *OtherCandidatesMenue;

    // State of the geocoding run.
    QPointer<StatusBarWindow> WWIn;
    qint32 RetryCount = 0;
    QList<qint32> MarkierteRows{0};

    void ChooseFileBtn_Action();
    // "Choose File..." from the character-set question on, for a chosen or a dropped file or the
    // one the window was started with; a CSV list or a spreadsheet through the mapping step, which
    // `askColumns` shows for any list even when a choice is remembered for its header.
    void LoadAddressList(const QString &path, bool askColumns = false);
    void AdresslistBox_Open();
    void AdresslistBox_Change();
    void GeodatenBtn_Action();
    void SaveFileBtn_Action();
    void GeoSocket_PageReceived(const GeocodingRowResult &result);
    void GeoSocket_Error(const GeocodingSummary &summary);
    void QuitBtn_Action();
    void GoogleBtn_Open();
    void GoogleBtn_Action(int menuRow);
    void SaveKMLFileBtn_Action();
    void DeleteBtn_Action();
    void GeoSocketMarkierte_PageReceived(const GeocodingRowResult &result);
    void GeoSocketMarkierte_Error(const GeocodingSummary &summary);
    void AboutBtn_Action();
    // A double-click or Return on a row: that row in the browser, as "Show in browser" would.
    void AdresslistBox_OpenRow(int row);
    // Every row on one map: a page written to the cache folder and opened in the browser.
    void MapPageMenue_Action();
    void SaveAsMenue_Action();

    static QString String_ReplaceUmlauteURLCode(const QString &text);

    // What the last runs made of the rows, shown on their coordinate cells.
    const RowOutcomes &rowOutcomes() const { return m_rowOutcomes; }
    // How many rows need a look, and the status bar's words for it (empty for none).
    int rowsNeedingLook() const;
    QString lookCountText() const;
    QUndoStack *undoStack() const { return m_undoStack; }
    MapPane *mapPane() const { return m_mapPane; }
    RowPanel *rowPanel() const { return m_rowPanel; }
    // Puts the row at a position by hand (a marker dragged, "Put row #N here"): undoable, and
    // kept in the answer store for the row's address.
    void p_PutRow(int row, double latitude, double longitude);
    // "Other candidates...": the places the service offered for the row's address, the chosen
    // one put there as a position by hand.
    void p_ChooseCandidate(int row);

    // Read access to the protected run state, for tests and the benchmark.
    qint32 geodatenIndex() const { return GeodatenIndex; }
    qint32 adressCount() const { return AdressCount; }
    QString thisURL() const { return ThisURL; }

Q_SIGNALS:
    // The outcomes changed (gathered: at most ten times a second).
    void outcomesChanged();

protected:
    qint32 GeodatenIndex = 0;
    QString ThisURL;
    qint32 AdressCount = 0;

    void p_GeodatenGetNext();
    void p_GeodatenGetNextMarkierte();

    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Enables or disables the buttons that need rows, after "Choose File...".
    void enableRowButtons();
    // Whether a command may start now: no run, no sort and no modal window is up.
    bool p_Idle() const;
    // Shortcuts, the "Commands" menu, the Tab order and the keys that press buttons and open rows.
    void p_SetUpKeyboard();
    // The map page command, its places and its enabling.
    void p_SetUpMapPage();
    // "Paste list": the cells on the clipboard, loaded as a file would be.
    void p_PasteList();
    // Reads a list with a column choice (ColumnMapping's text form) and a character set (none:
    // as detected), telling its progress.
    using ListRead = std::function<AddressList(const QString &, std::optional<TextEncoding>,
                                               const StepProgress &)>;
    // Loads the list that `read` gives for a column choice, after the mapping step for `head`.
    void p_LoadWithColumnChoice(const ColumnChoiceDialog::Head &head,
                                std::optional<TextEncoding> encoding,
                                const std::function<ColumnChoiceDialog::Head(TextEncoding)> &reread,
                                bool ask, const ListRead &read);
    // The map pane, its command and the table's changes it follows.
    void p_SetUpMapPane();
    // The row panel, its command and what it follows.
    void p_SetUpRowPanel();
    // Shows or hides a dock by its command; whether it shows is kept in the preferences under
    // the dock's object name.
    void p_SetUpDock(QDockWidget *dock, QAction *&command, const QKeySequence &shortcut);
    static void p_KeepDockShown(const QDockWidget *dock, bool shown);
    void p_WidenDock(QDockWidget *dock);
    void placeAnchoredControls();
    // The design size where the screen holds it; where it does not (a small screen, a large scale
    // factor), the window's largest size that does, with the controls at their design places
    // inside a view that scrolls, so that every button stays reachable.
    void p_FitToScreen();
    bool eventFilter(QObject *watched, QEvent *event) override;
    QScrollArea *m_scroller;
    QWidget *m_content;
    bool m_placed = false;
    // The frame's size p_FitToScreen counted with when the window did not fit the screen, until
    // the window manager has framed the shown window.
    std::optional<QSize> m_fittedFrame;

    // The geocoding run in progress: the engine that carries it (from the progress window's start
    // to the run's end), its id (0: none yet), the table's generation when it started, and whether
    // the user asked to cancel it. What an engine reports for any other run, or after the table's
    // rows changed, is not written.
    GeocodingEngine *m_geocodingEngine = nullptr;
    GeocodingEngine::RunId m_geocodingRunId = 0;
    quint64 m_geocodingTableGeneration = 0;
    bool m_geocodingCancelRequested = false;
    QMetaObject::Connection m_escapeConnection;
    // The rows the question counted, all and the selected ones, kept for the run that follows:
    // building them takes seconds for ten million rows.
    QList<GeocodingRow> m_countedRows;
    QList<GeocodingRow> m_countedSelectedRows;
    RowOutcomes m_rowOutcomes;

    // Review and fix.
    QUndoStack *m_undoStack = nullptr;
    QLabel *m_lookCount = nullptr;
    QTimer *m_followTimer = nullptr;
    MapPane *m_mapPane = nullptr;
    RowPanel *m_rowPanel = nullptr;
    void p_SetUpReview();
    void p_EditCell(int row, int column, const QString &text);
    void p_ChangeRow(int row, AddressRecord after, std::optional<GeocodingOutcome> outcome,
                     const QString &what);
    void p_WriteRow(int row, const AddressRecord &record,
                    const std::optional<GeocodingOutcome> &outcome);
    void p_StepToLook(int direction);
    void p_ShowRow(int row);
    void p_LookUpOutcomes();
    void p_NoteOutcomesChanged();
    void p_FollowOutcomes();
    void p_ClearUndo();
    void p_RemoveRows(const RowRanges &ranges);

    static GeocodingSettings p_ReadGeocodingSettings();
    // The coordinate cells show their row's outcome; a new list drops them.
    void p_ShowGeodatenOutcomes();
    void p_DropGeodatenOutcomes();
    void p_ConnectGeoSocket(GeocodingEngine *socket,
                            void (NeueKarteWindow::*pageReceived)(const GeocodingRowResult &),
                            void (NeueKarteWindow::*error)(const GeocodingSummary &));
    QString p_GeodatenQuestion();
    void p_GeodatenStart(GeocodingEngine *socket, qint32 maximum);
    void p_GeodatenRun(const QList<qint32> &rows);
    QList<GeocodingRow> p_RowsToAsk(const QList<qint32> &positions);
    void p_GeodatenWrite(const GeocodingRowResult &result);
    void p_GeodatenCancelRequested();
    void p_GeodatenEnd(const GeocodingSummary &summary);
    void p_GeodatenStop();
};
