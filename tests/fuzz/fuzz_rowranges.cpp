// The --rows list of the command line over any text: a list it takes names rows from 1 up to its
// last number, each once and in order, and reads back the same from the positions written out.

#include "cli/RowRanges.h"
#include "FuzzRequire.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Rows beyond this are not listed out: a list may name two thousand million.
constexpr qint32 MaxListedRows = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(QByteArrayView(data, qsizetype(size)));
    QString error;
    const std::optional<RowRanges> ranges = RowRanges::parse(text, error);
    if (!ranges) {
        FUZZ_REQUIRE(!error.isEmpty() && !error.contains(u'\n'));
        return 0;
    }
    FUZZ_REQUIRE(ranges->last() >= 1);
    if (ranges->last() > MaxListedRows)
        return 0;
    const QList<qint32> positions = ranges->positions(ranges->last());
    FUZZ_REQUIRE(!positions.isEmpty() && positions.last() == ranges->last() - 1);
    QStringList numbers;
    for (qsizetype index = 0; index < positions.size(); ++index) {
        FUZZ_REQUIRE(positions[index] >= 0);
        FUZZ_REQUIRE(index == 0 || positions[index] > positions[index - 1]);
        numbers.append(QString::number(positions[index] + 1));
    }
    QString again;
    const std::optional<RowRanges> written = RowRanges::parse(numbers.join(u','), again);
    FUZZ_REQUIRE(written && written->positions(ranges->last()) == positions);
    return 0;
}
