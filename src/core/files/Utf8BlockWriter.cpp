/*
 * Flushes collected bytes to the sink and grows the buffer when a single text is larger than one
 * block.
 */
#include "core/files/Utf8BlockWriter.h"

#include <utility>

Utf8BlockWriter::Utf8BlockWriter(Sink sink) : m_sink(std::move(sink)), m_buffer(BlockBytes) {}

void Utf8BlockWriter::finish() {
    flush();
}

void Utf8BlockWriter::makeRoom(qsizetype count) {
    flush();
    // After the flush, a reservation larger than a block grows the buffer so that the text still
    // goes out whole.
    if (count > qsizetype(m_buffer.size()))
        m_buffer.resize(size_t(count));
}

void Utf8BlockWriter::flush() {
    if (m_used == 0)
        return;
    m_sink(QByteArrayView(m_buffer.data(), m_used));
    m_used = 0;
}
