#pragma once

#include <QHashFunctions>
#include <QString>

// What an answer is kept and found by: the service it came from, the protocol spoken with it, and
// the request's path and query exactly as sent, without the key.
struct AnswerKey {
    QString service;
    QString protocol;
    QString query;

    friend bool operator==(const AnswerKey &, const AnswerKey &) = default;
    friend size_t qHash(const AnswerKey &key, size_t seed = 0) {
        return qHashMulti(seed, key.service, key.protocol, key.query);
    }
};
