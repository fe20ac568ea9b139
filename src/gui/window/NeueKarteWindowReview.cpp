// The main window's review and fix: cells edited in place, positions given by hand, the rows that
// need a look one after another and their count, undo and redo, and the outcomes of a loaded list
// looked up in the answer store.

#include "gui/window/NeueKarteWindow.h"

#include "core/geo/AddressAnswers.h"
#include "core/geo/HandPosition.h"
#include "core/geo/UsableCoordinates.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/CandidatesDialog.h"
#include "gui/dialogs/StepProgressWindow.h"
#include "gui/dialogs/WarnWindow.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/RowPanel.h"
#include "gui/window/TableEditCommand.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// How often at most the count of rows that need a look (and the map pane) follow a run.
constexpr int FollowIntervalMs = 100;

// The four columns that make up an address; editing one of them marks an existing outcome as
// changed.
bool isAddressColumn(int column) {
    return column == AddressRecord::Street || column == AddressRecord::Zip ||
           column == AddressRecord::City || column == AddressRecord::Country;
}

// The two columns are edited as a pair: typing into one writes both.
bool isCoordinateColumn(int column) {
    return column == AddressRecord::Latitude || column == AddressRecord::Longitude;
}

// Compares only the address columns, so rows differing only in coordinates or other columns count
// as the same address.
bool sameAddress(const AddressRecord &one, const AddressRecord &other) {
    for (int column = 0; column < AddressRecord::ColumnCount; ++column)
        if (isAddressColumn(column) && one.cell(column) != other.cell(column))
            return false;
    return true;
}

} // namespace

// Must run after CommandsMenu exists and before p_SetUpRowPanel, which adds the actions created
// here to the row panel.
void NeueKarteWindow::p_SetUpReview() {
    m_undoStack = new QUndoStack(this);
    // Typing or the edit key starts an edit, but a double-click does not, because a double-click
    // opens the row on the map.
    AdresslistBox->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    // Edits do not write to the model directly: each one goes through p_EditCell and so becomes an
    // undo step.
    AdresslistBox->table()->setEditHandler(
        [this](int row, int column, const QString &text) { p_EditCell(row, column, text); });

    UndoMenue = CommandsMenu->addCommand(tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                                         [this] { m_undoStack->undo(); });
    RedoMenue = CommandsMenu->addCommand(tr("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                         [this] { m_undoStack->redo(); });
    // The stack starts empty and the can…Changed signals fire only on a change, so the starting
    // state is set by hand.
    UndoMenue->setEnabled(false);
    RedoMenue->setEnabled(false);
    connect(m_undoStack, &QUndoStack::canUndoChanged, UndoMenue, &QAction::setEnabled);
    connect(m_undoStack, &QUndoStack::canRedoChanged, RedoMenue, &QAction::setEnabled);
    // An undo names rows by position: a sort moves them all.
    connect(AdresslistBox->horizontalHeader(), &QHeaderView::sectionClicked, m_undoStack,
            &QUndoStack::clear);

    NextLookMenue = CommandsMenu->addCommand(tr("Next row that needs a look"),
                                             QKeySequence(Qt::Key_F8), [this] { p_StepToLook(1); });
    PreviousLookMenue = CommandsMenu->addCommand(tr("Previous row that needs a look"),
                                                 QKeySequence(Qt::SHIFT | Qt::Key_F8),
                                                 [this] { p_StepToLook(-1); });

    // Acts only when exactly one row is selected; its enabled state follows only selection changes
    // made by the user.
    OtherCandidatesMenue =
        CommandsMenu->addCommand(tr("Other candidates..."), QKeySequence(), [this] {
            if (AdresslistBox->selectionCount() == 1)
                p_ChooseCandidate(AdresslistBox->selectedIndex());
        });
    OtherCandidatesMenue->setEnabled(false);
    connect(AdresslistBox, &SortableListbox::selectionChangedByUser, OtherCandidatesMenue,
            [this] { OtherCandidatesMenue->setEnabled(AdresslistBox->selectionCount() == 1); });

    // Single-shot and restarted only when idle, so a burst of outcome changes yields one
    // p_FollowOutcomes per 100 ms; a run recording 500 rows in a second updates the count and the
    // pane about ten times.
    m_followTimer = new QTimer(this);
    m_followTimer->setSingleShot(true);
    m_followTimer->setInterval(FollowIntervalMs);
    connect(m_followTimer, &QTimer::timeout, this, &NeueKarteWindow::p_FollowOutcomes);
}

int NeueKarteWindow::rowsNeedingLook() const {
    return int(m_rowOutcomes.needingLook());
}

QString NeueKarteWindow::lookCountText() const {
    const int count = rowsNeedingLook();
    // The empty string for zero is what p_FollowOutcomes uses to hide the status bar again.
    if (count == 0)
        return {};
    return count == 1 ? tr("1 row needs a look") : tr("%1 rows need a look").arg(count);
}

// The status bar appears with the first row that needs a look, so that the window opens as it
// always did.
void NeueKarteWindow::p_FollowOutcomes() {
    // Stopping it lets a direct call take the place of a pending one.
    m_followTimer->stop();
    const QString text = lookCountText();
    // The label is created only once, the first time there is a count to show; until then the
    // status bar is left untouched.
    if (!m_lookCount && !text.isEmpty()) {
        m_lookCount = new QLabel;
        m_lookCount->setObjectName(u"LookCount"_s);
        statusBar()->addWidget(m_lookCount);
    }
    if (m_lookCount) {
        m_lookCount->setText(text);
        statusBar()->setVisible(!text.isEmpty());
    }
    // Emitted on every follow; the map pane and the row panel refresh from it.
    Q_EMIT outcomesChanged();
}

void NeueKarteWindow::p_NoteOutcomesChanged() {
    if (!m_followTimer->isActive())
        m_followTimer->start();
}

void NeueKarteWindow::p_ClearUndo() {
    m_undoStack->clear();
}

// Unchanged text or an out-of-range row returns early, so no empty undo step is pushed. The row's
// current outcome is copied so the edit can alter it without touching the stored one.
void NeueKarteWindow::p_EditCell(int row, int column, const QString &text) {
    const AddressTableModel *table = AdresslistBox->table();
    if (row < 0 || row >= table->rowCountAll() || table->cell(row, column) == text)
        return;
    AddressRecord after = table->record(row);
    std::optional<GeocodingOutcome> outcome;
    if (const GeocodingOutcome *before = m_rowOutcomes.find(*table, row))
        outcome = *before;
    if (isCoordinateColumn(column)) {
        const int other =
            column == AddressRecord::Latitude ? AddressRecord::Longitude : AddressRecord::Latitude;
        // Reads the typed text together with the other coordinate cell; a non-empty refusal means
        // the value was not accepted and nothing changes.
        const HandPosition::Typed typed =
            HandPosition::read(text, column == AddressRecord::Latitude, after.cell(other));
        if (!typed.refusal.isEmpty()) {
            // Told from the event loop: the cell's editor is still closing.
            QTimer::singleShot(0, this,
                               [refusal = typed.refusal] { WarnWindow::Ask(1, refusal, u"OK"_s); });
            return;
        }
        after.setCell(AddressRecord::Latitude, typed.position.latitude);
        after.setCell(AddressRecord::Longitude, typed.position.longitude);
        // A typed position replaces the outcome with one set by hand; both coordinate cells are
        // written from the reading.
        outcome = GeocodingOutcome::setByHand();
    } else {
        after.setCell(column, text);
        // A row that had no outcome keeps none; an existing one is marked changed, because its
        // position no longer matches the address.
        if (isAddressColumn(column) && outcome)
            outcome->changed = true;
    }
    p_ChangeRow(row, std::move(after), outcome, u"Edit"_s);
}

// Reached from the map pane and from a chosen candidate; it returns without any message when busy,
// out of range, or when the position is not valid.
void NeueKarteWindow::p_PutRow(int row, double latitude, double longitude) {
    const AddressTableModel *table = AdresslistBox->table();
    if (!p_Idle() || row < 0 || row >= table->rowCountAll())
        return;
    const HandPosition::Position position = HandPosition::of(latitude, longitude);
    if (!position.valid())
        return;
    AddressRecord after = table->record(row);
    after.setCell(AddressRecord::Latitude, position.latitude);
    after.setCell(AddressRecord::Longitude, position.longitude);
    p_ChangeRow(row, std::move(after), GeocodingOutcome::setByHand(), u"Put row"_s);
}

// Captures the row and outcome as they stand now as the undo state. QUndoStack::push runs the new
// command's redo at once, so the change is applied here. Both lambdas name the row by number, so
// they stay right only while rows keep their order, which is why a header click clears the stack.
void NeueKarteWindow::p_ChangeRow(int row, AddressRecord after,
                                  std::optional<GeocodingOutcome> outcome, const QString &what) {
    const AddressTableModel *table = AdresslistBox->table();
    AddressRecord before = table->record(row);
    std::optional<GeocodingOutcome> outcomeBefore;
    if (const GeocodingOutcome *found = m_rowOutcomes.find(*table, row))
        outcomeBefore = *found;
    m_undoStack->push(new TableEditCommand(
        what, [this, row, after, outcome] { p_WriteRow(row, after, outcome); },
        [this, row, before = std::move(before), outcomeBefore] {
            p_WriteRow(row, before, outcomeBefore);
        }));
}

// Writes the row's cells and outcome; a position by hand is kept in the answer store as the
// answer for the row's address, and a position that is not by hand takes such an answer back.
void NeueKarteWindow::p_WriteRow(int row, const AddressRecord &record,
                                 const std::optional<GeocodingOutcome> &outcome) {
    AddressTableModel *table = AdresslistBox->table();
    // Worked out before any cell is written, since afterwards the table already holds the new
    // values.
    const bool movedPosition =
        table->cell(row, AddressRecord::Latitude) != record.cell(AddressRecord::Latitude) ||
        table->cell(row, AddressRecord::Longitude) != record.cell(AddressRecord::Longitude);
    // The places offered for the address stay with the row while its address does.
    const QList<AnswerCandidate> candidates = sameAddress(table->record(row), record)
                                                  ? m_rowOutcomes.candidates(*table, row)
                                                  : QList<AnswerCandidate>();
    // The old outcome is dropped before the cells change and recorded again only if one is given,
    // so writing an undo state with no outcome leaves the row with none.
    m_rowOutcomes.drop(*table, row);
    // Only cells that differ are set.
    for (int column = 0; column < AddressRecord::ColumnCount; ++column)
        if (table->cell(row, column) != record.cell(column))
            table->setCell(row, column, record.cell(column));
    if (outcome)
        m_rowOutcomes.record(*table, row, *outcome, candidates);
    // The answer store is touched only when the coordinates moved: a position by hand is kept, and
    // any other position, such as the one brought back by undoing a hand edit, forgets the hand
    // answer.
    if (movedPosition) {
        AddressAnswers answers(p_ReadGeocodingSettings(), false);
        if (outcome && outcome->byHand)
            answers.keepByHand(record, record.cell(AddressRecord::Latitude),
                               record.cell(AddressRecord::Longitude), candidates);
        else
            answers.forgetByHand(record);
    }
    p_NoteOutcomesChanged();
}

void NeueKarteWindow::p_ChooseCandidate(int row) {
    const AddressTableModel *table = AdresslistBox->table();
    if (!p_Idle() || row < 0 || row >= table->rowCountAll())
        return;
    // Candidates come from the row's stored outcome; an empty list is met with a warning instead
    // of an empty dialog.
    const QList<AnswerCandidate> candidates = m_rowOutcomes.candidates(*table, row);
    if (candidates.isEmpty()) {
        WarnWindow::Ask(1,
                        tr("The service offered no other places for this address.") + u'\n' +
                            tr("With CandidatesPerRequest set to 5 in the preferences, a run asks "
                               "the service for up to five places for each address."),
                        tr("OK"));
        return;
    }
    std::optional<CandidatesDialog::Position> from;
    // The dialog gets the row's present position, when it has a usable one, as a reference point.
    if (const auto position = UsableCoordinates::of(table->record(row)))
        from = CandidatesDialog::Position{position->latitude, position->longitude};
    CandidatesDialog dialog(candidates, from, this);
    // A rejected dialog, or one with no choice (chosen below zero), changes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0)
        return;
    const AnswerCandidate &chosen = candidates.at(dialog.chosen());
    bool latitudeOk = false;
    bool longitudeOk = false;
    // Candidate coordinates are held as text; both must parse, or nothing is placed.
    const double latitude = chosen.latitude.toDouble(&latitudeOk);
    const double longitude = chosen.longitude.toDouble(&longitudeOk);
    if (latitudeOk && longitudeOk)
        p_PutRow(row, latitude, longitude);
}

// Selects the next row (or the previous one) that needs a look, in table order from the current
// row on, coming round at the end.
void NeueKarteWindow::p_StepToLook(int direction) {
    const AddressTableModel *table = AdresslistBox->table();
    const int rows = table->rowCountAll();
    // Returns at once when no row needs a look, so the loop never runs a full round to no purpose.
    if (rows == 0 || m_rowOutcomes.needingLook() == 0)
        return;
    // With no current row, the start sits just outside the table on the side the search comes
    // from, so the first row checked is 0 going forward and rows-1 going back.
    const int current = AdresslistBox->currentIndex().isValid()
                            ? AdresslistBox->currentIndex().row()
                            : (direction > 0 ? -1 : rows);
    for (int step = 1; step <= rows; ++step) {
        // C++ % keeps the sign, so rows is added back before a second %. With 5 rows, current 3
        // and direction 1, the rows checked are 4, 0, 1, 2 and finally 3 itself; current 0 going
        // back gives (-1 % 5 + 5) % 5 = 4.
        const int row = ((current + direction * step) % rows + rows) % rows;
        if (m_rowOutcomes.needsLook(*table, row)) {
            p_ShowRow(row);
            return;
        }
    }
}

void NeueKarteWindow::p_ShowRow(int row) {
    // The whole row is selected and made current, then scrolled into view.
    const QModelIndex index = AdresslistBox->model()->index(row, AddressRecord::Latitude);
    AdresslistBox->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    AdresslistBox->scrollTo(index);
}

// The outcomes of a list just loaded, from the answer store, without a request. A long list
// against a large store takes a while: Escape ends the look-up and keeps the list, with the
// outcomes found so far.
void NeueKarteWindow::p_LookUpOutcomes() {
    const AddressTableModel *table = AdresslistBox->table();
    AddressAnswers answers(p_ReadGeocodingSettings(), true);
    QList<AnswerCandidate> candidates;
    // The loop uses size_t because reportRow takes the row and the total as size_t.
    const std::size_t rows = std::size_t(table->rowCountAll());
    StepProgressWindow progress(tr("looking up the answer store(hit ESC to skip)..."), this);
    const StepProgress report = progress.progress();
    try {
        for (std::size_t row = 0; row < rows; ++row) {
            // Escape throws StepCancelled from here; it is caught below, and outcomes recorded for
            // earlier rows stay.
            reportRow(report, row, rows);
            // One candidates list is reused for every row and filled by loadedOutcome together
            // with the outcome.
            if (const std::optional<GeocodingOutcome> outcome =
                    answers.loadedOutcome(table->record(int(row)), &candidates))
                m_rowOutcomes.record(*table, int(row), *outcome, candidates);
        }
    } catch (const StepCancelled &) {
    }
    // Runs after a skip as well, so the count shows the outcomes found so far.
    p_NoteOutcomesChanged();
}

// Removes the rows of `ranges` as one undoable step: undone, they are back where they were, with
// their outcomes. The rows move into the step and back, never copied. Working out which outcomes
// go with them only reads the table, so Escape there leaves everything as it was; moving rows and
// outcomes is never stopped halfway.
void NeueKarteWindow::p_RemoveRows(const RowRanges &ranges) {
    // Shared by the redo and undo lambdas, so both move the same rows and outcomes back and forth.
    struct Removal {
        RowRanges ranges;
        std::vector<AddressRecord> rows;
        std::vector<RowOutcomes::Entry> outcomes;
    };
    // An empty range list pushes no step.
    if (ranges.isEmpty())
        return;
    auto removal = std::make_shared<Removal>();
    removal->ranges = ranges;
    // Only the read-only search can be cancelled; returning here pushes nothing, so the table is
    // untouched.
    try {
        StepProgressWindow progress(tr("removing rows(hit ESC to cancel)..."), this);
        removal->outcomes =
            m_rowOutcomes.heldOnlyBy(*AdresslistBox->table(), ranges, progress.progress());
    } catch (const StepCancelled &) {
        return;
    }
    // Push runs the redo at once, which performs the removal; its progress window cannot be
    // stopped, so rows and outcomes are never left half moved.
    m_undoStack->push(new TableEditCommand(
        u"Remove rows"_s,
        [this, removal] {
            StepProgressWindow progress(tr("removing rows..."), this,
                                        StepProgressWindow::Stop::Never);
            // The taken rows are moved back out by undo below, and each later redo takes them
            // again.
            removal->rows = AdresslistBox->table()->takeRows(removal->ranges);
            m_rowOutcomes.take(removal->outcomes, progress.progress());
            p_NoteOutcomesChanged();
        },
        [this, removal] {
            StepProgressWindow progress(tr("putting rows back..."), this,
                                        StepProgressWindow::Stop::Never);
            AdresslistBox->table()->putBackRows(removal->ranges, std::move(removal->rows));
            m_rowOutcomes.put(removal->outcomes, progress.progress());
            p_NoteOutcomesChanged();
        }));
}

// Needs the actions created in p_SetUpReview. The panel reads outcomes through a callback, so it
// always sees the current ones.
void NeueKarteWindow::p_SetUpRowPanel() {
    m_rowPanel = new RowPanel(
        AdresslistBox->table(),
        [this](int row) { return m_rowOutcomes.find(*AdresslistBox->table(), row); }, this);
    for (QAction *command :
         {PreviousLookMenue, NextLookMenue, OtherCandidatesMenue, UndoMenue, RedoMenue})
        m_rowPanel->addCommand(command);
    p_SetUpDock(m_rowPanel, RowPanelMenue, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    // Shows a row only when exactly one is selected, -1 otherwise; while hidden the panel is not
    // updated, so triggering its menu command brings it up to date.
    const auto follow = [this] {
        if (m_rowPanel->isVisible())
            m_rowPanel->showRow(
                AdresslistBox->selectionCount() == 1 ? AdresslistBox->selectedIndex() : -1);
    };
    connect(AdresslistBox, &SortableListbox::selectionChangedByUser, m_rowPanel, follow);
    connect(AdresslistBox->table(), &QAbstractItemModel::dataChanged, m_rowPanel, follow);
    connect(this, &NeueKarteWindow::outcomesChanged, m_rowPanel, follow);
    connect(RowPanelMenue, &QAction::triggered, m_rowPanel, follow);
}
