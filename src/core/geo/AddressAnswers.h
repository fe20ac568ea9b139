#pragma once

#include "core/geo/GeocodingOutcome.h"
#include "core/geo/GeocodingSettings.h"
#include "core/store/AnswerKey.h"
#include "core/store/StoredAnswer.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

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
    // A loaded row's outcome, without a request. Coordinates are the service's only where the
    // store keeps a service's answer with exactly these texts: those of the answer kept for the
    // row's address give its outcome (as does an answer by hand kept for it, whatever the cells);
    // those of another address's answer tell that the address was edited since ("changed");
    // those of no answer are the user's own, "set by hand" where the service's answer for the
    // address was something else. Cells holding "error" or "data" tell their outcome where none
    // is kept, "changed" where another is. None for a row without coordinates, or with
    // coordinates the store knows nothing of. `candidates`, when given, gets the places kept with
    // the answer for the row's address.
    std::optional<GeocodingOutcome> loadedOutcome(const AddressRecord &record,
                                                  QList<AnswerCandidate> *candidates = nullptr);
    // Keeps the row's position as the answer by hand for its address, committed at once, with
    // the places the service offered for the address, so that they can still be chosen from.
    void keepByHand(const AddressRecord &record, const QString &latitude, const QString &longitude,
                    const QList<AnswerCandidate> &candidates = {});
    // Takes the answer by hand for the row's address back, committed at once.
    void forgetByHand(const AddressRecord &record);

private:
    AnswerKey keyOf(const AddressRecord &record) const;
    bool isServicePosition(const QString &latitude, const QString &longitude);

    GeocodingSettings m_settings;
    std::unique_ptr<AnswerStore> m_store;
    // Hashes of the positions of the service's answers kept, sorted; read at the first need.
    std::optional<std::vector<size_t>> m_servicePositions;
};
