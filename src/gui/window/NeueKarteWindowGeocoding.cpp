#include "gui/window/NeueKarteWindow.h"

#include "core/geo/AddressEscaping.h"
#include "core/geo/GeocodingRows.h"
#include "core/geo/GeocodingRun.h"
#include "core/platform/Platform.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/GlobalModule.h"
#include "gui/dialogs/Guarded.h"
#include "gui/dialogs/StatusBarWindow.h"
#include "gui/dialogs/StepProgressWindow.h"
#include "gui/dialogs/WarnWindow.h"
#include "gui/platform/EscapeKey.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/GeocodingOutcomeDelegate.h"
#include "gui/table/SortableListbox.h"

#include <algorithm>
#include <numeric>
#include <utility>

using namespace Qt::Literals::StringLiterals;

GeocodingSettings NeueKarteWindow::p_ReadGeocodingSettings() {
    return GeocodingSettings::fromPreferences(&Prefs_Modul::Prefs_GetValue);
}

void NeueKarteWindow::p_ShowGeodatenOutcomes() {
    auto *delegate =
        new GeocodingOutcomeDelegate(AdresslistBox->table(), &m_rowOutcomes, AdresslistBox);
    AdresslistBox->setItemDelegateForColumn(AddressRecord::Latitude, delegate);
    AdresslistBox->setItemDelegateForColumn(AddressRecord::Longitude, delegate);
}

void NeueKarteWindow::p_DropGeodatenOutcomes() {
    m_rowOutcomes.clear();
    p_NoteOutcomesChanged();
}

void NeueKarteWindow::p_ConnectGeoSocket(
    GeocodingEngine *socket, void (NeueKarteWindow::*pageReceived)(const GeocodingRowResult &),
    void (NeueKarteWindow::*error)(const GeocodingSummary &)) {
    connect(socket, &GeocodingEngine::rowAnswered, this, pageReceived);
    connect(socket, &GeocodingEngine::finished, this,
            [this, error](const GeocodingSummary &summary) {
                if (summary.end == GeocodingSummary::End::Failed)
                    (this->*error)(summary);
                else
                    p_GeodatenEnd(summary);
            });
}

void NeueKarteWindow::GeodatenBtn_Action() {
    // At most one run: its modal progress window keeps the button from being pressed, and no
    // other way in may start a second run over the first.
    if (m_geocodingEngine)
        return;
    RetryCount = 0;
    AdressCount = AdresslistBox->rowCount();
    if (AdressCount <= 0)
        return;
    WarnWindow::Ask(1, p_GeodatenQuestion(), tr("All"), tr("Selected"), tr("Cancel"));
    switch (GlobalModule::WarnWindowResult) {
    case 1:
        GeodatenIndex = 0;
        p_GeodatenStart(GeoSocket, AdressCount);
        p_GeodatenGetNext();
        break;
    case 2:
        // Element 0 is a placeholder, so that the run counts the selected rows from 1.
        MarkierteRows = {0};
        MarkierteRows.append(AdresslistBox->selectedRows());
        GeodatenIndex = 1;
        p_GeodatenStart(GeoSocketMarkierte, qint32(MarkierteRows.size() - 1));
        p_GeodatenGetNextMarkierte();
        break;
    default:
        break;
    }
    m_countedRows.clear();
    m_countedSelectedRows.clear();
}

// The question, then what a run over all rows will cost, and over the selected ones where they
// are some but not all; the answer store is looked up, nothing is sent. Escape while a long list
// is counted leaves the counts out.
QString NeueKarteWindow::p_GeodatenQuestion() {
    QString question = GeocodingRun::Question.toString();
    const GeocodingSettings settings = p_ReadGeocodingSettings();
    const std::vector<AddressRecord> &records = AdresslistBox->table()->records();
    QList<qint32> all(AdressCount);
    std::iota(all.begin(), all.end(), 0);
    const QList<qint32> selected = AdresslistBox->selectedRows();
    const bool someSelected = !selected.isEmpty() && selected.size() < AdressCount;
    StepProgressWindow progress(tr("counting the requests(hit ESC to skip)..."), this);
    const StepProgress report = progress.progress();
    // The rows are built to the end, for the run as well: Escape then skips the count after them.
    const StepProgress building = [&report](qint64 done, qint64 total) {
        report(done, total);
        return true;
    };
    m_countedRows = GeocodingRows::of(records, all, building);
    if (someSelected)
        m_countedSelectedRows = GeocodingRows::of(records, selected, building);
    try {
        const std::optional<GeocodingCost> cost = GeocodingEngine::cost(
            m_countedRows, settings, GeocodingEngine::StoredAnswers::Take, report);
        if (!cost)
            return question;
        QString lines = u'\n' + cost->line();
        if (someSelected)
            lines += u'\n' + tr("Selected, %1")
                                 .arg(GeocodingEngine::cost(
                                          m_countedSelectedRows, settings,
                                          GeocodingEngine::StoredAnswers::AskNotFoundAgain, report)
                                          ->line());
        return question + lines;
    } catch (const StepCancelled &) {
        return question;
    }
}

void NeueKarteWindow::p_GeodatenStart(GeocodingEngine *socket, qint32 maximum) {
    m_geocodingEngine = socket;
    m_geocodingCancelRequested = false;
    // A run's writes are not undone, and the edits before it cannot be undone under them.
    p_ClearUndo();
    WWIn = new StatusBarWindow(this);
    // Connected before the window shows: it may be asked to close as soon as it is up.
    connect(WWIn, &StatusBarWindow::closeRequested, this,
            &NeueKarteWindow::p_GeodatenCancelRequested);
    m_escapeConnection = connect(EscapeKey::Instance(), &EscapeKey::pressed, this,
                                 &NeueKarteWindow::p_GeodatenCancelRequested);
    WWIn->Initialize(GeocodingRun::ProgressTitle.toString(), maximum);
}

// The rows from GeodatenIndex on go to the engine of the runs over all rows, which asks for one
// after the other and reports each back to GeoSocket_PageReceived. Should that fail, the progress
// window closes: the user could not close it.
void NeueKarteWindow::p_GeodatenGetNext() {
    if (!Guarded(u"Exception in p_Geodaten_GetNext"_s, [this] {
            QList<qint32> rows;
            for (qint32 row = GeodatenIndex; row < AdressCount; ++row)
                rows.append(row);
            p_GeodatenRun(rows);
        }))
        p_GeodatenStop();
}

void NeueKarteWindow::p_GeodatenGetNextMarkierte() {
    if (!Guarded(u"Exception in p_Geodaten_GetNext"_s,
                 [this] { p_GeodatenRun(MarkierteRows.mid(GeodatenIndex)); }))
        p_GeodatenStop();
}

void NeueKarteWindow::p_GeodatenRun(const QList<qint32> &rows) {
    const AddressTableModel *table = AdresslistBox->table();
    m_geocodingTableGeneration = table->generation();
    // Rows the user picked are worth another try where the store says "not found".
    m_geocodingRunId = m_geocodingEngine->start(
        p_RowsToAsk(rows), p_ReadGeocodingSettings(),
        [this] { return EscapeKey::IsDown() || m_geocodingCancelRequested; },
        m_geocodingEngine == GeoSocketMarkierte ? GeocodingEngine::StoredAnswers::AskNotFoundAgain
                                                : GeocodingEngine::StoredAnswers::Take);
}

// The rows at `positions` as the question counted them, or, where it counted others, as they
// stand now.
QList<GeocodingRow> NeueKarteWindow::p_RowsToAsk(const QList<qint32> &positions) {
    for (QList<GeocodingRow> *counted : {&m_countedRows, &m_countedSelectedRows})
        if (std::equal(counted->cbegin(), counted->cend(), positions.cbegin(), positions.cend(),
                       [](const GeocodingRow &row, qint32 position) { return row.id == position; }))
            return std::exchange(*counted, {});
    return GeocodingRows::of(AdresslistBox->table()->records(), positions);
}

void NeueKarteWindow::GeoSocket_PageReceived(const GeocodingRowResult &result) {
    p_GeodatenWrite(result);
}

void NeueKarteWindow::GeoSocketMarkierte_PageReceived(const GeocodingRowResult &result) {
    p_GeodatenWrite(result);
}

void NeueKarteWindow::p_GeodatenWrite(const GeocodingRowResult &result) {
    if (result.runId != m_geocodingRunId)
        return;
    const bool written = Guarded(u"Exception in GeoSocketPaketReceived"_s, [&] {
        // A row number is only good under the generation it was taken in; a table changed under
        // the run (which its modal progress window should prevent) ends it before a row is
        // mistaken for another.
        AddressTableModel *table = AdresslistBox->table();
        if (table->generation() != m_geocodingTableGeneration || result.rowId < 0 ||
            result.rowId >= table->rowCountAll()) {
            m_geocodingEngine->fail(GeocodingRun::tableChangedNotice());
            return;
        }
        if (result.writeCells) {
            m_rowOutcomes.drop(*table, result.rowId);
            table->setCell(result.rowId, AddressRecord::Latitude, result.latitude);
            table->setCell(result.rowId, AddressRecord::Longitude, result.longitude);
        }
        RetryCount = result.retryCount;
        if (result.rowDone) {
            m_rowOutcomes.record(*table, result.rowId, result.outcome, result.candidates);
            p_NoteOutcomesChanged();
            ++GeodatenIndex;
            if (WWIn)
                WWIn->UpdateInc(1);
        }
    });
    // The run does not go on after a failure here.
    if (!written && m_geocodingEngine)
        m_geocodingEngine->fail(GeocodingRun::ErrorNotice.toString());
}

void NeueKarteWindow::GeoSocket_Error(const GeocodingSummary &summary) {
    p_GeodatenEnd(summary);
}

void NeueKarteWindow::GeoSocketMarkierte_Error(const GeocodingSummary &summary) {
    p_GeodatenEnd(summary);
}

// Escape pressed, or a close request for the progress window from anywhere but its owner: the
// run is cancelled. The poll sees it at once, so no reply is written from now on; the cancel and
// its notice then run from the event loop, not inside the key's or the close request's delivery.
void NeueKarteWindow::p_GeodatenCancelRequested() {
    m_geocodingCancelRequested = true;
    QMetaObject::invokeMethod(
        this,
        [this, run = m_geocodingRunId] {
            if (run != 0 && run == m_geocodingRunId)
                m_geocodingEngine->cancel();
        },
        Qt::QueuedConnection);
}

void NeueKarteWindow::p_GeodatenEnd(const GeocodingSummary &summary) {
    if (summary.runId != m_geocodingRunId)
        return;
    p_GeodatenStop();
    WarnWindow::Ask(1, summary.notice, tr("OK"));
}

void NeueKarteWindow::p_GeodatenStop() {
    m_geocodingRunId = 0;
    if (const QString sent = std::exchange(m_geocodingEngine, nullptr)->lastUrl(); !sent.isEmpty())
        ThisURL = sent;
    disconnect(m_escapeConnection);
    if (WWIn)
        WWIn->close();
}

QString NeueKarteWindow::String_ReplaceUmlauteURLCode(const QString &text) {
    QString escaped = text;
    Guarded(u"Exception in String_ReplaceReturns"_s,
            [&] { escaped = AddressEscaping::replaceUmlauteURLCode(text); });
    return escaped;
}
