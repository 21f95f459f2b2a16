#pragma once

#include "CorvaneCore/snapshot/SnapshotContent.h"

#include <mutex>

namespace corvane {

// Large pictures are drawn one at a time. Drawing a still holds about one more copy of its
// picture until it is encoded, and a 16000 x 16000 screen's thumbnail, drawn while a script
// exported the same picture, took the program past four copies. A small picture never waits.
class LargeStillGate {
public:
    // Pictures of at least this many pixels pass one at a time (a 4096 x 4096 picture's 64 MB).
    static constexpr qint64 largePixels = qint64(4096) * 4096;

    // Held while the content is drawn and encoded; empty (not waited for) for small content and
    // for text, whose size is known only once it is laid out.
    [[nodiscard]] static std::unique_lock<std::mutex> enter(const StillContent& content);
};

} // namespace corvane
