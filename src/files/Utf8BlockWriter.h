#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <functional>

// Collects UTF-16 text and hands it on as UTF-8, block by block, so that a writer never builds
// the whole document in memory. Texts are appended whole, so no character is ever split between
// two blocks.
class Utf8BlockWriter {
public:
    // Receives each block of UTF-8 bytes in order.
    using Sink = std::function<void(QByteArrayView)>;

    // Characters collected before they are encoded and handed on.
    static constexpr qsizetype BlockChars = 1 << 16;

    explicit Utf8BlockWriter(Sink sink);

    // Room for `count` more characters at the returned position; commit(end) takes them.
    char16_t *reserve(qsizetype count) {
        if (m_used + count > m_buffer.size())
            makeRoom(count);
        return reinterpret_cast<char16_t *>(m_buffer.data()) + m_used;
    }
    void commit(const char16_t *end) {
        m_used = end - reinterpret_cast<const char16_t *>(m_buffer.constData());
    }
    void append(QStringView text) {
        char16_t *out = reserve(text.size());
        commit(std::copy(text.utf16(), text.utf16() + text.size(), out));
    }
    // Hands on what is left.
    void finish();

private:
    void makeRoom(qsizetype count);
    void flush();

    Sink m_sink;
    QStringEncoder m_encoder;
    QString m_buffer;
    qsizetype m_used = 0;
    QByteArray m_bytes;
};
