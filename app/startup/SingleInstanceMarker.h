#pragma once

// The marker that keeps a second copy of the program from starting: a one-byte shared memory
// segment under a fixed key, held for the whole run.
//
// On Linux a System V segment outlives a process that crashed or was killed. A segment that
// nobody is attached to any more belongs to such a dead process; take() removes it first, so
// that it never refuses the next start. A live instance stays attached and still refuses it.

#include <QSharedMemory>
#include <QString>

class SingleInstanceMarker
{
public:
    static const QString Key; // "Tovalo.Quillon.Vrel/Shared.Memory"

    SingleInstanceMarker();

    // True when this process now holds the marker; false when another live instance holds
    // it or the marker cannot be made.
    bool take();
    // Detaches when attached (the last one to leave removes the segment).
    void release();
    bool isAttached() const { return m_memory.isAttached(); }

private:
    QSharedMemory m_memory;
};
