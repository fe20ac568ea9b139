#pragma once

#include "core/store/AnswerCandidate.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One answer of the service as a later run applies it: the reply's status, the two coordinate
// texts as they were written into the row, what else the reply said about the place it found
// (empty or false when it said nothing), and when the answer was kept. An answer by hand is the
// user's own correction: it never grows too old and no answer of a service takes its place. When
// the service offered more than one place, all of them are kept with it, the first one included.
struct StoredAnswer {
    QString status;
    QString latitude;
    QString longitude;
    QString formattedAddress;
    QString locationType;
    bool partialMatch = false;
    QDateTime storedAt;
    bool byHand = false;
    QList<AnswerCandidate> candidates = {};
};
