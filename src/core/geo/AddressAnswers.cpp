#include "core/geo/AddressAnswers.h"

#include "core/geo/GeocodingEngine.h"
#include "core/geo/GeocodingRequest.h"
#include "core/store/AnswerStore.h"
#include "core/table/AddressRecord.h"

#include <QFileInfo>

AddressAnswers::AddressAnswers(const GeocodingSettings &settings, bool onlyExisting)
    : m_settings(settings) {
    if (settings.protocol && settings.answerStore.enabled &&
        (!onlyExisting || QFileInfo::exists(settings.answerStore.path)))
        m_store = std::make_unique<AnswerStore>(settings.answerStore);
}

AddressAnswers::~AddressAnswers() = default;

AnswerKey AddressAnswers::keyOf(const AddressRecord &record) const {
    return GeocodingEngine::answerKey(
        m_settings, GeocodingRequest::addressQuery(m_settings, record.cell(AddressRecord::Street),
                                                   record.cell(AddressRecord::Zip),
                                                   record.cell(AddressRecord::City),
                                                   record.cell(AddressRecord::Country)));
}

std::optional<StoredAnswer> AddressAnswers::lookup(const AddressRecord &record) {
    return m_store ? m_store->lookup(keyOf(record)) : std::nullopt;
}

std::optional<GeocodingOutcome> AddressAnswers::loadedOutcome(const AddressRecord &record) {
    StoredAnswer cells;
    cells.latitude = record.cell(AddressRecord::Latitude);
    cells.longitude = record.cell(AddressRecord::Longitude);
    if (cells.latitude.isEmpty() && cells.longitude.isEmpty())
        return std::nullopt;
    if (const std::optional<StoredAnswer> stored = lookup(record)) {
        GeocodingOutcome outcome = GeocodingOutcome::of(*stored);
        outcome.storedAt = stored->storedAt;
        outcome.changed = !stored->byHand &&
                          (stored->latitude.compare(cells.latitude, Qt::CaseInsensitive) != 0 ||
                           stored->longitude.compare(cells.longitude, Qt::CaseInsensitive) != 0);
        return outcome;
    }
    if (GeocodingOutcome outcome = GeocodingOutcome::of(cells);
        outcome.kind != GeocodingOutcome::Kind::Found)
        return outcome;
    return std::nullopt;
}

void AddressAnswers::keepByHand(const AddressRecord &record, const QString &latitude,
                                const QString &longitude) {
    if (!m_store)
        return;
    StoredAnswer answer;
    answer.latitude = latitude;
    answer.longitude = longitude;
    answer.storedAt = QDateTime::currentDateTimeUtc();
    answer.byHand = true;
    m_store->keep(keyOf(record), answer);
    m_store->flush();
}

void AddressAnswers::forgetByHand(const AddressRecord &record) {
    if (!m_store)
        return;
    m_store->forgetByHand(keyOf(record));
    m_store->flush();
}
