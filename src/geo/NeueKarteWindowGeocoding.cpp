#include "app/NeueKarteWindow.h"

#include "app/Platform.h"
#include "geo/AddressEscaping.h"
#include "geo/GeocodingRun.h"
#include "prefs/Prefs_Modul.h"
#include "table/AddressTableModel.h"
#include "table/SortableListbox.h"
#include "ui/GlobalModule.h"
#include "ui/Guarded.h"
#include "ui/StatusBarWindow.h"
#include "ui/WarnWindow.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(QStringView view) {
    return view.toString();
}

} // namespace

GeocodingSettings NeueKarteWindow::p_ReadGeocodingSettings() {
    const auto value = [](const char16_t *key) {
        return Prefs_Modul::Prefs_GetValue(QString::fromUtf16(key));
    };
    return GeocodingSettings::fromValues(value(GeocodingSettings::GeocodingServiceKey),
                                         value(GeocodingSettings::GeocodingKeyKey),
                                         value(GeocodingSettings::MapServiceKey),
                                         value(GeocodingSettings::RequestTimeoutSecondsKey));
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
    RetryCount = 0;
    AdressCount = AdresslistBox->rowCount();
    if (AdressCount <= 0)
        return;
    WarnWindow::Ask(1, text(GeocodingRun::Question), u"All"_s, u"Selected"_s, u"Cancel"_s);
    switch (GlobalModule::WarnWindowResult) {
    case 1:
        GeodatenIndex = 0;
        p_GeodatenStart(AdressCount);
        p_GeodatenGetNext();
        break;
    case 2:
        // Element 0 is a placeholder, so that the run counts the selected rows from 1.
        MarkierteRows = {0};
        MarkierteRows.append(AdresslistBox->selectedRows());
        GeodatenIndex = 1;
        p_GeodatenStart(qint32(MarkierteRows.size() - 1));
        p_GeodatenGetNextMarkierte();
        break;
    default:
        break;
    }
}

void NeueKarteWindow::p_GeodatenStart(qint32 maximum) {
    m_geocodingCancelRequested = false;
    WWIn = new StatusBarWindow;
    // Connected before the window shows: it may be asked to close as soon as it is up.
    connect(WWIn, &StatusBarWindow::closeRequested, this,
            &NeueKarteWindow::p_GeodatenCancelRequested);
    m_escapeConnection = connect(EscapeKey::Instance(), &EscapeKey::pressed, this,
                                 &NeueKarteWindow::p_GeodatenCancelRequested);
    WWIn->Initialize(text(GeocodingRun::ProgressTitle), maximum);
}

// The rows from GeodatenIndex on go to the engine of runs over all rows, which asks for one
// after the other and reports each back to GeoSocket_PageReceived.
void NeueKarteWindow::p_GeodatenGetNext() {
    Guarded(u"Exception in p_Geodaten_GetNext"_s, [this] {
        QList<qint32> rows;
        for (qint32 row = GeodatenIndex; row < AdressCount; ++row)
            rows.append(row);
        p_GeodatenRun(GeoSocket, rows);
    });
}

void NeueKarteWindow::p_GeodatenGetNextMarkierte() {
    Guarded(u"Exception in p_Geodaten_GetNext"_s,
            [this] { p_GeodatenRun(GeoSocketMarkierte, MarkierteRows.mid(GeodatenIndex)); });
}

void NeueKarteWindow::p_GeodatenRun(GeocodingEngine *socket, const QList<qint32> &rows) {
    const AddressTableModel *table = AdresslistBox->table();
    QList<GeocodingRow> asked;
    asked.reserve(rows.size());
    for (const qint32 row : rows)
        asked.append({row, table->cell(row, AddressRecord::Street),
                      table->cell(row, AddressRecord::Zip), table->cell(row, AddressRecord::City),
                      table->cell(row, AddressRecord::Country)});
    m_geocodingEngine = socket;
    m_geocodingTableGeneration = table->generation();
    m_geocodingRunId = socket->start(std::move(asked), p_ReadGeocodingSettings(), [this] {
        return EscapeKey::IsDown() || m_geocodingCancelRequested;
    });
}

void NeueKarteWindow::GeoSocket_PageReceived(const GeocodingRowResult &result) {
    if (!Guarded(u"Exception in GeoSocketPaketReceived"_s,
                 [&] { p_GeodatenWrite(GeoSocket, result); }))
        GeoSocket->fail(text(GeocodingRun::ErrorNotice));
}

void NeueKarteWindow::GeoSocketMarkierte_PageReceived(const GeocodingRowResult &result) {
    if (!Guarded(u"Exception in GeoSocketPaketReceived"_s,
                 [&] { p_GeodatenWrite(GeoSocketMarkierte, result); }))
        GeoSocketMarkierte->fail(text(GeocodingRun::ErrorNotice));
}

void NeueKarteWindow::p_GeodatenWrite(GeocodingEngine *socket, const GeocodingRowResult &result) {
    if (result.runId != m_geocodingRunId)
        return;
    // A row number is only good under the generation it was taken in; a table changed under the
    // run (which its modal progress window should prevent) ends it before any row is mistaken.
    AddressTableModel *table = AdresslistBox->table();
    if (table->generation() != m_geocodingTableGeneration || result.rowId < 0 ||
        result.rowId >= table->rowCountAll()) {
        socket->fail(GeocodingRun::tableChangedNotice());
        return;
    }
    table->setCell(result.rowId, AddressRecord::Latitude, result.latitude);
    table->setCell(result.rowId, AddressRecord::Longitude, result.longitude);
    RetryCount = result.retryCount;
    if (result.rowDone) {
        ++GeodatenIndex;
        if (WWIn)
            WWIn->UpdateInc(1);
    }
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
    m_geocodingRunId = 0;
    if (const QString sent = std::exchange(m_geocodingEngine, nullptr)->lastUrl(); !sent.isEmpty())
        ThisURL = sent;
    disconnect(m_escapeConnection);
    if (WWIn)
        WWIn->close();
    WarnWindow::Ask(1, summary.notice, u"OK"_s);
}

QString NeueKarteWindow::String_ReplaceUmlauteURLCode(const QString &text) {
    QString escaped = text;
    Guarded(u"Exception in String_ReplaceReturns"_s,
            [&] { escaped = AddressEscaping::replaceUmlauteURLCode(text); });
    return escaped;
}
