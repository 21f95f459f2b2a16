#pragma once

#include "platform/media/SampleBuffer.h"

#include <functional>
#include <mutex>

namespace corvane {

// The live picture of a video input while the user prepares and records: it keeps the latest
// frame of its connection and tells its observer (a view) that a new one arrived. The observer
// is called on the input's thread and should only schedule a repaint.
class VideoPreviewLayer {
public:
    using Observer = std::function<void()>;

    void setObserver(Observer observer);
    SampleBuffer latestSample() const;
    // Called by the capture session for each frame of the layer's connection.
    void enqueue(const SampleBuffer& sample);

private:
    mutable std::mutex mutex_;
    SampleBuffer latest_;
    Observer observer_;
};

} // namespace corvane
