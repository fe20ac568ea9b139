// The candidates column of the answer store, whatever a damaged or foreign store holds in it:
// read without a fault, never more than are kept, and what is read writes back as itself.

#include "core/store/AnswerCandidate.h"
#include "FuzzRequire.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString column = QString::fromUtf8(QByteArrayView(data, qsizetype(size)));
    const QList<AnswerCandidate> candidates = AnswerCandidate::listFromJson(column);
    FUZZ_REQUIRE(candidates.size() <= AnswerCandidate::MostKept);
    FUZZ_REQUIRE(AnswerCandidate::listFromJson(AnswerCandidate::toJson(candidates)) == candidates);
    return 0;
}
