/*
 * Geocodes the address table one row at a time. The button asks for all or only the selected rows.
 * The start step reads the settings, sets the socket's timeout, opens the progress window and
 * connects Escape. Each step asks GeocodingRun whether to go on and sends one GET. The page
 * handler parses the reply, writes the cells, moves GeodatenIndex on and calls the step again, so
 * a run has at most one request out. GeodatenIndex and RetryCount are shared by the request and
 * reply sides. Every way out goes through p_GeodatenEnd.
 */
#include "app/NeueKarteWindow.h"

#include "app/Platform.h"
#include "geo/AddressEscaping.h"
#include "geo/GeocodingReply.h"
#include "geo/GeocodingRequest.h"
#include "geo/GeocodingRun.h"
#include "prefs/Prefs_Modul.h"
#include "table/AddressTableModel.h"
#include "table/SortableListbox.h"
#include "ui/GlobalModule.h"
#include "ui/Guarded.h"
#include "ui/StatusBarWindow.h"
#include "ui/WarnWindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(QStringView view) {
    return view.toString();
}

} // namespace

GeocodingSettings NeueKarteWindow::p_ReadGeocodingSettings() {
    // Each value is read from the preferences by its key. GeocodingSettings::fromValues alone
    // interprets the texts.
    const auto value = [](const char16_t *key) {
        return Prefs_Modul::Prefs_GetValue(QString::fromUtf16(key));
    };
    return GeocodingSettings::fromValues(value(GeocodingSettings::GeocodingServiceKey),
                                         value(GeocodingSettings::GeocodingKeyKey),
                                         value(GeocodingSettings::MapServiceKey),
                                         value(GeocodingSettings::RequestTimeoutSecondsKey));
}

void NeueKarteWindow::GeodatenBtn_Action() {
    // Reset so that a retry count left from an earlier run does not shorten this run's first row.
    RetryCount = 0;
    AdressCount = AdresslistBox->rowCount();
    if (AdressCount <= 0)
        return;
    WarnWindow::Ask(1, text(GeocodingRun::Question), u"All"_s, u"Selected"_s, u"Cancel"_s);
    // Case 1 runs over all rows and case 2 over the selected ones. Any other answer, Cancel
    // included, starts nothing.
    switch (GlobalModule::WarnWindowResult) {
    case 1:
        GeodatenIndex = 0;
        p_GeodatenStart(GeocodingRunKind::AllRows, AdressCount);
        p_GeodatenGetNext();
        break;
    case 2:
        // Element 0 is a placeholder, so that the run counts the selected rows from 1.
        MarkierteRows = {0};
        MarkierteRows.append(AdresslistBox->selectedRows());
        GeodatenIndex = 1;
        // The maximum leaves out the placeholder. Selected rows 4 and 9 give {0, 4, 9}, a maximum
        // of 2, and an index that runs 1, 2.
        p_GeodatenStart(GeocodingRunKind::SelectedRows, qint32(MarkierteRows.size() - 1));
        p_GeodatenGetNextMarkierte();
        break;
    default:
        break;
    }
}

void NeueKarteWindow::p_GeodatenStart(GeocodingRunKind kind, qint32 maximum) {
    // Read once per run, so the service, key and timeout stay the same for every row of it.
    m_geocodingSettings = p_ReadGeocodingSettings();
    // Each run kind has its own socket, whose page and error signals lead to the handlers for that
    // kind.
    HttpClient *socket = kind == GeocodingRunKind::AllRows ? GeoSocket : GeoSocketMarkierte;
    socket->SetTimeoutSeconds(m_geocodingSettings.requestTimeoutSeconds);
    m_geocodingRun = kind;
    WWIn = new StatusBarWindow;
    WWIn->Initialize(text(GeocodingRun::ProgressTitle), maximum);
    // Queued, so that the cancel and its notice run from the event loop, not from inside the
    // key event's delivery; a reply already waiting then sees the key down and is dropped too.
    m_escapeConnection = connect(EscapeKey::Instance(), &EscapeKey::pressed, this,
                                 &NeueKarteWindow::p_GeodatenEscapePressed, Qt::QueuedConnection);
}

void NeueKarteWindow::p_GeodatenGetNext() {
    Guarded(u"Exception in p_Geodaten_GetNext"_s,
            [this] { p_GeodatenRequest(GeodatenIndex < AdressCount, GeodatenIndex, GeoSocket); });
}

void NeueKarteWindow::p_GeodatenGetNextMarkierte() {
    Guarded(u"Exception in p_Geodaten_GetNext"_s, [this] {
        // With {0, 4, 9}, index 3 exceeds 2 and the run finishes; the -1 row is never requested,
        // because nextStep then gives no Request step.
        const bool rowLeft = GeodatenIndex <= MarkierteRows.size() - 1;
        p_GeodatenRequest(rowLeft, rowLeft ? MarkierteRows[GeodatenIndex] : -1, GeoSocketMarkierte);
    });
}

void NeueKarteWindow::p_GeodatenRequest(bool rowLeft, qint32 row, HttpClient *socket) {
    // Escape is checked again before each request, not only when a reply arrives.
    switch (GeocodingRun::nextStep(EscapeKey::IsDown(), rowLeft)) {
    case GeocodingRun::Step::Cancel:
        p_GeodatenEnd(text(GeocodingRun::CancelledNotice));
        return;
    case GeocodingRun::Step::Finish:
        p_GeodatenEnd(text(GeocodingRun::FinishedNotice));
        return;
    case GeocodingRun::Step::Request:
        break;
    }
    // An unusable service ends the run before any request goes out. The settings do not change
    // during a run, so this ends it at the first step.
    if (!m_geocodingSettings.geocodingService.valid) {
        p_GeodatenEnd(GeocodingRun::invalidServiceNotice(m_geocodingSettings.geocodingServiceText));
        return;
    }
    const AddressTableModel *table = AdresslistBox->table();
    // The URL is built from the row's street, zip, city and country cells.
    ThisURL = GeocodingRequest::url(m_geocodingSettings, table->cell(row, AddressRecord::Street),
                                    table->cell(row, AddressRecord::Zip),
                                    table->cell(row, AddressRecord::City),
                                    table->cell(row, AddressRecord::Country));
    socket->Get(ThisURL);
}

void NeueKarteWindow::GeoSocket_PageReceived(const QString &, int, const HttpClient::Headers &,
                                             const QByteArray &body) {
    Guarded(u"Exception in GeoSocketPaketReceived"_s,
            [&] { p_GeodatenReply(body, GeodatenIndex, &NeueKarteWindow::p_GeodatenGetNext); });
}

void NeueKarteWindow::GeoSocketMarkierte_PageReceived(const QString &, int,
                                                      const HttpClient::Headers &,
                                                      const QByteArray &body) {
    Guarded(u"Exception in GeoSocketPaketReceived"_s, [&] {
        // Maps the position among the selected rows to its table row; the all-rows handler uses
        // the index itself as the row.
        p_GeodatenReply(body, MarkierteRows.at(GeodatenIndex),
                        &NeueKarteWindow::p_GeodatenGetNextMarkierte);
    });
}

void NeueKarteWindow::p_GeodatenReply(const QByteArray &body, qint32 row,
                                      void (NeueKarteWindow::*runStep)()) {
    const GeocodingReply reply = GeocodingReply::parse(body);
    const GeocodingRun::ReplyEffect effect =
        GeocodingRun::onReply(reply, RetryCount, EscapeKey::IsDown());
    // Cells are written before the run is decided, so during a SameRow retry the no-data marker
    // already stands in the row.
    if (effect.writeCells) {
        AddressTableModel *table = AdresslistBox->table();
        table->setCell(row, AddressRecord::Latitude, effect.latitude);
        table->setCell(row, AddressRecord::Longitude, effect.longitude);
    }
    // Stored back so that the next reply for the same row sees the raised count.
    RetryCount = effect.retryCount;
    switch (effect.run) {
    case GeocodingRun::ReplyEffect::Run::Cancelled:
        p_GeodatenEnd(text(GeocodingRun::CancelledNotice));
        return;
    case GeocodingRun::ReplyEffect::Run::Refused:
        p_GeodatenEnd(GeocodingRun::refusalNotice(reply, m_geocodingSettings.geocodingKey));
        return;
    case GeocodingRun::ReplyEffect::Run::NextRow:
        // Only NextRow moves the index and the progress bar; SameRow calls the step with the same
        // index and so resends the request for the row.
        ++GeodatenIndex;
        if (WWIn)
            WWIn->UpdateInc(1);
        break;
    case GeocodingRun::ReplyEffect::Run::SameRow:
        break;
    }
    (this->*runStep)();
}

void NeueKarteWindow::GeoSocket_Error(int) {
    // Any socket error ends the whole run; the row is not retried.
    p_GeodatenEnd(text(GeocodingRun::ErrorNotice));
}

void NeueKarteWindow::GeoSocketMarkierte_Error(int) {
    p_GeodatenEnd(text(GeocodingRun::ErrorNotice));
}

void NeueKarteWindow::p_GeodatenEscapePressed() {
    // A queued Escape can arrive after the run has ended; with no run it is dropped.
    if (m_geocodingRun == GeocodingRunKind::None)
        return;
    // Whatever is on its way for the current row is dropped unwritten.
    (m_geocodingRun == GeocodingRunKind::AllRows ? GeoSocket : GeoSocketMarkierte)->Abort();
    p_GeodatenEnd(text(GeocodingRun::CancelledNotice));
}

void NeueKarteWindow::p_GeodatenEnd(const QString &notice) {
    // The run kind is cleared first, so that a queued Escape arriving later finds no run.
    m_geocodingRun = GeocodingRunKind::None;
    disconnect(m_escapeConnection);
    if (WWIn)
        WWIn->close();
    WarnWindow::Ask(1, notice, u"OK"_s);
}

QString NeueKarteWindow::String_ReplaceUmlauteURLCode(const QString &text) {
    // Starts as the unescaped text, so the text comes back as it was when escaping throws.
    QString escaped = text;
    Guarded(u"Exception in String_ReplaceReturns"_s,
            [&] { escaped = AddressEscaping::replaceUmlauteURLCode(text); });
    return escaped;
}
