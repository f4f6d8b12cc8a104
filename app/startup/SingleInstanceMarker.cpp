#include "startup/SingleInstanceMarker.h"

const QString SingleInstanceMarker::Key = QStringLiteral("Tovalo.Quillon.Vrel/Shared.Memory");

SingleInstanceMarker::SingleInstanceMarker()
    : m_memory(Key)
{ }

bool SingleInstanceMarker::take()
{
    // Attaching and detaching removes a segment that only a dead process left behind (the
    // detach of the last attachment removes it); a live holder keeps it.
    if (m_memory.attach(QSharedMemory::ReadOnly))
        m_memory.detach();

    if (!m_memory.create(1, QSharedMemory::ReadWrite) && m_memory.error() == QSharedMemory::AlreadyExists)
        return false;
    if (m_memory.attach(QSharedMemory::ReadOnly))
        return false;
    return m_memory.error() == QSharedMemory::NoError;
}

void SingleInstanceMarker::release()
{
    if (m_memory.isAttached())
        m_memory.detach();
}
