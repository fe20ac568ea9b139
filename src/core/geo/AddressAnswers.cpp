/*
 * Finds and keeps the answers held in the answer store for a row's address. The key is built from
 * the row's street, zip, city and country cells through the same query and key functions a
 * geocoding run uses. A loaded row's coordinate cells are compared with the answer kept for its
 * address, and with the positions of all the service answers kept, to tell its outcome. That set
 * of positions is read from the store once, on first need, and kept as sorted hashes. Changes by
 * hand are flushed right after each keep or forget.
 */
#include "core/geo/AddressAnswers.h"

#include "core/geo/GeocodingEngine.h"
#include "core/geo/GeocodingRequest.h"
#include "core/geo/GeocodingRows.h"
#include "core/store/AnswerStore.h"
#include "core/table/AddressRecord.h"

#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>

AddressAnswers::AddressAnswers(const GeocodingSettings &settings, bool onlyExisting)
    : m_settings(settings) {
    // No protocol, or a disabled store, leaves m_store null, so every lookup, keep and forget does
    // nothing; with onlyExisting, a missing file also leaves it null.
    if (settings.protocol && settings.answerStore.enabled &&
        (!onlyExisting || QFileInfo::exists(settings.answerStore.path)))
        m_store = std::make_unique<AnswerStore>(settings.answerStore);
}

AddressAnswers::~AddressAnswers() = default;

AnswerKey AddressAnswers::keyOf(const AddressRecord &record) const {
    // Region is not passed here, so the key comes from the four address cells alone.
    return GeocodingEngine::answerKey(
        m_settings, GeocodingRequest::addressQuery(m_settings, record.cell(AddressRecord::Street),
                                                   record.cell(AddressRecord::Zip),
                                                   record.cell(AddressRecord::City),
                                                   record.cell(AddressRecord::Country)));
}

std::optional<StoredAnswer> AddressAnswers::lookup(const AddressRecord &record) {
    return m_store ? m_store->lookup(keyOf(record)) : std::nullopt;
}

namespace {

// With 64 bits, two positions of one hash among millions of answers are not to be expected.
size_t positionHash(const QString &latitude, const QString &longitude) {
    // Seed 0 keeps the hashes equal between the pass over the store and each later query.
    return qHashMulti(0, latitude, longitude);
}

bool samePosition(const StoredAnswer &answer, const StoredAnswer &cells) {
    return answer.latitude.compare(cells.latitude, Qt::CaseInsensitive) == 0 &&
           answer.longitude.compare(cells.longitude, Qt::CaseInsensitive) == 0;
}

} // namespace

// One pass over the store, at the first row that needs it, instead of a query per row.
bool AddressAnswers::isServicePosition(const QString &latitude, const QString &longitude) {
    if (!m_store)
        return false;
    // Built once per object, so later store changes made elsewhere are not seen here.
    if (!m_servicePositions) {
        std::vector<size_t> hashes;
        m_store->forEachServicePosition([&hashes](const QString &lat, const QString &lng) {
            hashes.push_back(positionHash(lat, lng));
        });
        // Sorting and removing repeats lets binary_search below answer each row in logarithmic
        // time.
        std::sort(hashes.begin(), hashes.end());
        hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
        hashes.shrink_to_fit();
        m_servicePositions = std::move(hashes);
    }
    return std::binary_search(m_servicePositions->cbegin(), m_servicePositions->cend(),
                              positionHash(latitude, longitude));
}

std::optional<GeocodingOutcome> AddressAnswers::loadedOutcome(const AddressRecord &record,
                                                              QList<AnswerCandidate> *candidates) {
    if (candidates)
        candidates->clear();
    StoredAnswer cells;
    cells.latitude = record.cell(AddressRecord::Latitude);
    cells.longitude = record.cell(AddressRecord::Longitude);
    // Only both cells blank counts as "no coordinates"; one filled cell goes on to the checks
    // below.
    if (cells.latitude.isEmpty() && cells.longitude.isEmpty())
        return std::nullopt;
    const std::optional<StoredAnswer> stored = lookup(record);
    // Candidates are handed out whenever an answer is kept, even where the outcome below is not
    // that answer's.
    if (stored && candidates)
        *candidates = stored->candidates;
    const auto storedOutcome = [&stored](bool changed) {
        GeocodingOutcome outcome = GeocodingOutcome::of(*stored);
        outcome.storedAt = stored->storedAt;
        outcome.changed = changed;
        return outcome;
    };
    // For example, cells "48.1" and "11.5" with the same texts kept for this address give the
    // stored outcome, unchanged; the letters' case is ignored.
    if (stored && (stored->byHand || samePosition(*stored, cells)))
        return storedOutcome(false);
    // The outcome that the cell texts read as by themselves, as if they were a stored answer.
    GeocodingOutcome ofCells = GeocodingOutcome::of(cells);
    // Markers, or a coordinate without the other, are no one's position to keep.
    if (GeocodingRows::lacksCoordinates(record)) {
        // The cells differ from the kept answer, so the address or its cells were edited since:
        // the kept outcome, marked changed.
        if (stored)
            return storedOutcome(true);
        // Without a kept answer, cells that do not read as a found position tell their own
        // outcome; a found one gives none.
        if (ofCells.kind != GeocodingOutcome::Kind::Found)
            return ofCells;
        return std::nullopt;
    }
    // Cells equal to a service answer kept for some other address: that answer's outcome cannot be
    // this row's, so the row was changed.
    if (isServicePosition(cells.latitude, cells.longitude)) {
        if (stored)
            return storedOutcome(true);
        ofCells.changed = true;
        return ofCells;
    }
    // A kept answer exists, but the cells match no service position, so the user typed them.
    if (stored)
        return GeocodingOutcome::setByHand();
    // Coordinates that no kept answer explains, and nothing kept for the address: no outcome to
    // tell.
    return std::nullopt;
}

void AddressAnswers::keepByHand(const AddressRecord &record, const QString &latitude,
                                const QString &longitude,
                                const QList<AnswerCandidate> &candidates) {
    if (!m_store)
        return;
    StoredAnswer answer;
    answer.latitude = latitude;
    answer.longitude = longitude;
    // The UTC time of keeping; byHand makes every run take this answer instead of asking again.
    answer.storedAt = QDateTime::currentDateTimeUtc();
    answer.byHand = true;
    answer.candidates = candidates;
    m_store->keep(keyOf(record), answer);
    // Flushed at once so that a later run, or the other face, finds the correction.
    m_store->flush();
}

void AddressAnswers::forgetByHand(const AddressRecord &record) {
    if (!m_store)
        return;
    // Only the answer by hand is removed; it is flushed at once like keepByHand.
    m_store->forgetByHand(keyOf(record));
    m_store->flush();
}
