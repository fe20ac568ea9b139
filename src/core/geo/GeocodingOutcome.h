#pragma once

#include <QDateTime>
#include <QString>

struct StoredAnswer;

// What became of one row of a run, with what the user needs to judge it: the service's status and
// what it said about the place, and whether the answer came from the answer store.
struct GeocodingOutcome {
    enum class Kind {
        NotAsked,        // the run ended before it came to the row
        Found,           // coordinates written
        NotFound,        // "error" written
        ZeroCoordinates, // "data" written: a coordinate of "0", as often as the run asks
        NoCoordinates,   // a place named without coordinates: what the reply gave written
        NoAddress,       // every address cell blank: nothing asked, nothing written
    };

    // "APPROXIMATE": the service placed the address only roughly.
    static constexpr QStringView ApproximateLocationType = u"APPROXIMATE";

    Kind kind = Kind::NotAsked;
    QString status;
    QString formattedAddress;
    QString locationType;
    bool partialMatch = false;
    QDateTime storedAt;   // valid when the answer came from the answer store: when it was kept
    QDateTime answeredAt; // when the service gave the answer (from the store: when it was kept)
    bool byHand = false;  // the user put the row where it is: it needs no look
    bool changed = false; // an address cell was edited since the answer came: it needs one

    // A position the user gave the row.
    static GeocodingOutcome setByHand();

    // The outcome of an answer, judged by the cells it writes; not from the store.
    static GeocodingOutcome of(const StoredAnswer &answer);

    bool fromStore() const { return storedAt.isValid(); }
    // Found, but for part of the address only or only roughly where.
    bool approximate() const;
    // Not found, without coordinates or address, approximate, or changed since it was fetched,
    // and not set by hand: a row the user should look at.
    bool needsLook() const;
    // Plain text, one fact a line, for the row's coordinate cells.
    QString toolTip() const;
};
