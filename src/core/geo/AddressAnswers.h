#pragma once

#include "core/geo/GeocodingOutcome.h"
#include "core/geo/GeocodingSettings.h"
#include "core/store/AnswerKey.h"
#include "core/store/StoredAnswer.h"

#include <QString>

#include <memory>
#include <optional>

class AddressRecord;
class AnswerStore;

// The answer store as a face sees it between runs: the answer kept for a row's address (to show
// a loaded list's outcomes without a request), and the user's corrections kept as answers by
// hand under that address, where every later run of either face finds them. Without a store, or
// with a protocol no one speaks, it finds and keeps nothing.
class AddressAnswers {
public:
    // Opens the store the settings name; with `onlyExisting`, a store file not yet made is left
    // unmade (looking up creates nothing).
    AddressAnswers(const GeocodingSettings &settings, bool onlyExisting);
    ~AddressAnswers();
    AddressAnswers(const AddressAnswers &) = delete;
    AddressAnswers &operator=(const AddressAnswers &) = delete;

    bool isOpen() const { return m_store != nullptr; }
    std::optional<StoredAnswer> lookup(const AddressRecord &record);
    // A loaded row's outcome, without a request: that of the answer kept for its address,
    // "changed" where its coordinates are not that answer's (an answer by hand is the user's own,
    // never changed); where none is kept, what its "error" or "data" cells tell. None for a row
    // without coordinates, or with coordinates and no kept answer.
    std::optional<GeocodingOutcome> loadedOutcome(const AddressRecord &record);
    // Keeps the row's position as the answer by hand for its address, committed at once.
    void keepByHand(const AddressRecord &record, const QString &latitude, const QString &longitude);
    // Takes the answer by hand for the row's address back, committed at once.
    void forgetByHand(const AddressRecord &record);

private:
    AnswerKey keyOf(const AddressRecord &record) const;

    GeocodingSettings m_settings;
    std::unique_ptr<AnswerStore> m_store;
};
