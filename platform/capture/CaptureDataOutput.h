#pragma once

#include "platform/media/SampleBuffer.h"

#include <functional>
#include <memory>
#include <mutex>

namespace corvane {

class SerialQueue;

// Where a capture session delivers the samples of one connection: the samples reach the
// delegate one at a time, in order, on the delegate's serial queue.
// Outputs are shared objects: make them with std::make_shared.
class CaptureDataOutput : public std::enable_shared_from_this<CaptureDataOutput> {
public:
    using Delegate = std::function<void(const SampleBuffer& sample, CaptureDataOutput& output)>;

    explicit CaptureDataOutput(MediaType mediaType) : mediaType_(mediaType) {}

    MediaType mediaType() const { return mediaType_; }

    void setSampleBufferDelegate(Delegate delegate, std::shared_ptr<SerialQueue> queue);
    // Hands a sample to the delegate's queue; without a delegate the sample is dropped.
    void deliver(SampleBuffer sample);

private:
    const MediaType mediaType_;
    std::mutex mutex_;
    std::shared_ptr<Delegate> delegate_;
    std::shared_ptr<SerialQueue> queue_;
};

} // namespace corvane
