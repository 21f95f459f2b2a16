#include "Corvane/documents/LargeStillGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Whether drawing `content` on another thread gets through within `wait` while a large picture is
// drawn here.
bool passesWhileALargePictureIsDrawn(const StillContent& content, std::chrono::milliseconds wait)
{
    const QImage large(4096, 4096, QImage::Format_RGB32);
    auto drawing = LargeStillGate::enter(large);
    EXPECT_TRUE(drawing.owns_lock());
    auto other = std::async(std::launch::async, [&content] { return LargeStillGate::enter(content).owns_lock(); });
    const bool passed = other.wait_for(wait) == std::future_status::ready;
    drawing.unlock();
    other.get(); // a waiting one gets through once the first is drawn
    return passed;
}

TEST(LargeStillGateTest, OnlyLargePicturesWaitForEachOther)
{
    struct Case {
        const char* name;
        StillContent content;
        bool passes;
    };
    const Case cases[] = {
        {"another large picture", QImage(8000, 2100, QImage::Format_ARGB32), false},
        {"a picture just under the bound", QImage(4096, 4095, QImage::Format_RGB32), true},
        {"a text", QStringLiteral("int main() {}"), true},
    };
    for (const auto& [name, content, passes] : cases)
        // One that passes may be slow to be scheduled on a loaded machine; one that waits is
        // seen waiting in a short time.
        EXPECT_EQ(passesWhileALargePictureIsDrawn(content, passes ? 10s : 200ms), passes) << name;
}

} // namespace
} // namespace corvane
