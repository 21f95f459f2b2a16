#pragma once

#include <QThreadPool>

namespace corvane {

// The editor's long work: new movie documents' copies, the reading of pasted files, the
// highlighter's start. Kept off the pool that previews and the window's painting use, and never
// destroyed, so that a quit waits only where it asks to.
inline QThreadPool& longWorkPool()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}

} // namespace corvane
