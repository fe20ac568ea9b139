/*
 * Converts candidate lists to and from the compact JSON array kept in the store's column, using
 * short keys. toJson writes at most MostKept objects. listFromJson reads them back, skipping any
 * entry whose lat or lng is not a string and stopping once MostKept are taken.
 */
#include "core/store/AnswerCandidate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

// Short names: a store of a million answers keeps them many times over.
constexpr QLatin1StringView Label("label");
constexpr QLatin1StringView Type("type");
constexpr QLatin1StringView Latitude("lat");
constexpr QLatin1StringView Longitude("lng");

} // namespace

QString AnswerCandidate::toJson(const QList<AnswerCandidate> &candidates) {
    if (candidates.isEmpty())
        return {};
    QJsonArray array;
    // A list of 7 keeps its first 5; qMin keeps first() within bounds for a list shorter than
    // MostKept.
    for (const AnswerCandidate &candidate : candidates.first(qMin(candidates.size(), MostKept)))
        array.append(QJsonObject{{Label, candidate.label},
                                 {Type, candidate.type},
                                 {Latitude, candidate.latitude},
                                 {Longitude, candidate.longitude}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<AnswerCandidate> AnswerCandidate::listFromJson(const QString &json) {
    QList<AnswerCandidate> candidates;
    if (json.isEmpty())
        return candidates;
    // Text that is not JSON, or not an array, gives an empty array, so the loop yields nothing.
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue latitude = object.value(Latitude);
        const QJsonValue longitude = object.value(Longitude);
        if (!latitude.isString() || !longitude.isString())
            continue;
        // A label or type that is absent or not a string becomes empty text.
        candidates.append({object.value(Label).toString(), object.value(Type).toString(),
                           latitude.toString(), longitude.toString()});
        if (candidates.size() == MostKept)
            break;
    }
    return candidates;
}
