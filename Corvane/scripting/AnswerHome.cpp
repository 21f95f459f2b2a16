#include "Corvane/scripting/AnswerHome.h"

namespace corvane {

AnswerHome::AnswerHome() : receiver_(std::make_unique<QObject>()) {}

AnswerHome::~AnswerHome() = default;

void AnswerHome::post(std::function<void()> work)
{
    const std::lock_guard lock(mutex_);
    if (receiver_) QMetaObject::invokeMethod(receiver_.get(), std::move(work), Qt::QueuedConnection);
}

void AnswerHome::close()
{
    // Destroying the receiver drops the answers posted to it and not yet run.
    const std::lock_guard lock(mutex_);
    receiver_.reset();
}

} // namespace corvane
