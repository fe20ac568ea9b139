/*
 * Buffers UTF-16 text in m_buffer; flush encodes the used part into m_bytes, reuses that array and
 * hands the bytes to the sink.
 */
#include "files/Utf8BlockWriter.h"

#include <utility>

Utf8BlockWriter::Utf8BlockWriter(Sink sink)
    : m_sink(std::move(sink)), m_encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless),
      m_buffer(BlockChars, Qt::Uninitialized) {}

void Utf8BlockWriter::finish() {
    flush();
}

void Utf8BlockWriter::makeRoom(qsizetype count) {
    flush();
    // After flush nothing is buffered, so the buffer only has to hold `count`. It grows for an
    // oversized reservation and never shrinks.
    if (count > m_buffer.size())
        m_buffer.resize(count);
}

void Utf8BlockWriter::flush() {
    if (m_used == 0)
        return;
    const qsizetype space = m_encoder.requiredSpace(m_used);
    if (m_bytes.size() < space)
        m_bytes.resize(space);
    char *const end = m_encoder.appendToBuffer(m_bytes.data(), QStringView(m_buffer).first(m_used));
    m_used = 0;
    m_sink(QByteArrayView(m_bytes.constData(), end - m_bytes.constData()));
}
