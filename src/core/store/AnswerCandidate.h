#pragma once

#include <QList>
#include <QString>

// One of the places a service offered for an address, beside the one a run takes: what the user
// chooses from when the first was not the right one. The coordinates are the texts as the service
// wrote them.
struct AnswerCandidate {
    QString label; // the place's address as the service writes it
    QString type;  // what kind of place it is, in the service's word
    QString latitude;
    QString longitude;

    // The most places kept of one answer.
    static constexpr qsizetype MostKept = 5;

    friend bool operator==(const AnswerCandidate &, const AnswerCandidate &) = default;

    // A compact JSON array of objects, for the store's column; empty for no candidates.
    static QString toJson(const QList<AnswerCandidate> &candidates);
    // Read back from the column: whatever is not such an array gives no candidates, an entry
    // that is not such an object is skipped, and no more than MostKept are taken.
    static QList<AnswerCandidate> listFromJson(const QString &json);
};
