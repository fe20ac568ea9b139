#include "files/SaveFile.h"

SaveFile::SaveFile(const QString &path, QFileDevice::Permissions permissions) : m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly) || (permissions && !m_file.setPermissions(permissions)))
        fail();
}

void SaveFile::write(QByteArrayView bytes) {
    if (!m_error.isEmpty() || bytes.isEmpty())
        return;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        fail();
}

bool SaveFile::commit() {
    // Everything must be on disk before commit(): it closes the file without looking at a failed
    // last write and would then put a short or empty file in place of the old one.
    if (m_error.isEmpty() && (!m_file.flush() || m_file.error() != QFileDevice::NoError))
        fail();
    if (!m_error.isEmpty())
        return false;
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

void SaveFile::fail() {
    m_error = m_file.errorString();
    if (m_error.isEmpty())
        m_error = QStringLiteral("the file could not be written");
    if (m_file.isOpen())
        m_file.cancelWriting();
}
