/*
 * Passes the newest sample between threads under one mutex; each sample replaces the last.
 */
#include "platform/capture/VideoPreviewLayer.h"

namespace corvane {

void VideoPreviewLayer::setObserver(Observer observer)
{
    std::scoped_lock lock(mutex_);
    observer_ = std::move(observer);
}

SampleBuffer VideoPreviewLayer::latestSample() const
{
    std::scoped_lock lock(mutex_);
    return latest_;
}

void VideoPreviewLayer::enqueue(const SampleBuffer& sample)
{
    Observer observer;
    {
        std::scoped_lock lock(mutex_);
        latest_ = sample;
        observer = observer_;
    }
    // Called after unlocking, so the observer may itself call latestSample() without deadlock.
    if (observer) observer();
}

} // namespace corvane
