/*
 * Passes samples from the delivering thread to a delegate on its serial queue.
 */
#include "platform/capture/CaptureDataOutput.h"

#include "platform/system/SerialQueue.h"

namespace corvane {

void CaptureDataOutput::setSampleBufferDelegate(Delegate delegate, std::shared_ptr<SerialQueue> queue)
{
    std::scoped_lock lock(mutex_);
    delegate_ = delegate ? std::make_shared<Delegate>(std::move(delegate)) : nullptr;
    queue_ = std::move(queue);
}

void CaptureDataOutput::deliver(SampleBuffer sample)
{
    // Both pointers are copied under the lock, so a sample already queued still goes to the
    // delegate it was queued for, even if that is replaced meanwhile.
    std::shared_ptr<Delegate> delegate;
    std::shared_ptr<SerialQueue> queue;
    {
        std::scoped_lock lock(mutex_);
        delegate = delegate_;
        queue = queue_;
    }
    if (!delegate || !queue) return;
    // The block holds a reference to the output, which keeps *self valid until the delegate has
    // run.
    queue->async([self = shared_from_this(), delegate, sample = std::move(sample)] { (*delegate)(sample, *self); });
}

} // namespace corvane
