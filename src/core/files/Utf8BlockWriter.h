#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <functional>
#include <vector>

// Collects UTF-8 text and hands it on block by block, so that a writer never builds the whole
// document in memory. Texts are appended whole, so no character is ever split between two
// blocks.
class Utf8BlockWriter {
public:
    // Receives each block of UTF-8 bytes in order.
    using Sink = std::function<void(QByteArrayView)>;

    // Bytes collected before they are handed on.
    static constexpr qsizetype BlockBytes = 1 << 17;

    explicit Utf8BlockWriter(Sink sink);

    // Room for `count` more bytes at the returned position; commit(end) takes them.
    char *reserve(qsizetype count) {
        if (m_used + count > qsizetype(m_buffer.size()))
            makeRoom(count);
        return m_buffer.data() + m_used;
    }
    void commit(const char *end) { m_used = end - m_buffer.data(); }
    void append(QByteArrayView text) {
        char *out = reserve(text.size());
        commit(std::copy(text.begin(), text.end(), out));
    }
    // Hands on what is left.
    void finish();

private:
    void makeRoom(qsizetype count);
    void flush();

    Sink m_sink;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
};
