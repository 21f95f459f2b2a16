/*
 * Checks how render work is scheduled, first on the bare queue and then through the compositor.
 * Operations block on promises that the test controls, so the overlap and order under test are
 * forced rather than left to timing. Each operation writes to a journal, which the test thread
 * waits on before it looks at the order. The compositor test fills the render threads with blocked
 * requests, cancels while others are queued, and reads each request's status from its own future.
 */
#include "CorvaneCore/composition/RenderOperationQueue.h"

#include "CorvaneCore/composition/CorvaneVideoCompositor.h"
#include "CorvaneCore/composition/effects/FaceDetector.h"
#include "tests/core/CompositorTesting.h"
#include "tests/platform/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Calls in the order they happened, and a wait for a number of them.
class Journal {
public:
    void add(std::string event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    // Returns false after ten seconds, so a stuck queue fails the test instead of hanging it. The
    // count is checked under the lock, so events added before the call are included.
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return events_.size() >= count; });
    }
    // Returns a copy, so the caller can inspect it while operations go on adding.
    std::vector<std::string> events()
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

TEST(RenderOperationQueue, RunsOperationsSideBySideUpToTheLimit)
{
    RenderOperationQueue queue("test", 2);
    // Each of the two waits for the other to have started: they can only end side by side.
    std::promise<void> firstStarted, secondStarted;
    // Shared futures, because the lambdas only read them through references and each waits on the
    // other's start.
    std::shared_future<void> first = firstStarted.get_future().share(), second = secondStarted.get_future().share();
    Journal journal;
    // The wait is bounded: if the queue ran one operation at a time, this one would give up and
    // record "first alone".
    queue.addOperation([&] {
        firstStarted.set_value();
        journal.add(second.wait_for(10s) == std::future_status::ready ? "first met second" : "first alone");
    });
    queue.addOperation([&] {
        secondStarted.set_value();
        journal.add(first.wait_for(10s) == std::future_status::ready ? "second met first" : "second alone");
    });
    ASSERT_TRUE(journal.waitFor(2));
    const auto events = journal.events();
    // Either operation may finish first, so the check looks for both entries without regard to
    // order.
    EXPECT_NE(std::find(events.begin(), events.end(), "first met second"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "second met first"), events.end());
}

TEST(RenderOperationQueue, ABarrierRunsAfterEarlierOperationsAndBeforeLaterOnes)
{
    // Four threads leave room to spare while the slow operation holds one, so only the barrier can
    // keep "later" back.
    RenderOperationQueue queue("test", 4);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Journal journal;
    queue.addOperation([&] {
        released.wait();
        journal.add("slow earlier");
    });
    queue.addOperation([&] { journal.add("quick earlier"); });
    queue.addBarrier([&] { journal.add("barrier"); });
    queue.addOperation([&] { journal.add("later"); });
    // Threads are free for the later operation, which still waits behind the barrier.
    ASSERT_TRUE(journal.waitFor(1));
    // Gives a barrier or later operation that wrongly starts early the time to show up in the
    // journal.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(journal.events(), std::vector<std::string>{"quick earlier"});
    release.set_value();
    ASSERT_TRUE(journal.waitFor(4));
    // The full order is certain here: the quick entry was seen before the release, and the barrier
    // separates the rest.
    EXPECT_EQ(journal.events(), (std::vector<std::string>{"quick earlier", "slow earlier", "barrier", "later"}));
}

// Reports the same face for any image, so that detection neither takes time nor depends on the
// picture.
class InstantFaceDetector final : public FaceDetector {
public:
    std::optional<ImageRect> firstFace(const GraphicsImage&) const override { return ImageRect{0, 0, 8, 8}; }
};

TEST(CorvaneVideoCompositorCancel, FinishesRequestsBeforeTheBarrierAsCancelledAndRendersLaterOnes)
{
    // Bubbles that wait for the gate hold every render thread; further requests queue up.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    Journal started;
    CameraBubbleServices services{std::make_shared<InstantFaceDetector>(),
                                  [&](const GraphicsImage&, const ImageRect&, const VideoCommentAttributes&,
                                      const ImageRect&) -> std::optional<GraphicsImage> {
                                      // Recorded before blocking, so the journal's count tells how
                                      // many render threads are held.
                                      started.add("bubble");
                                      opened.wait();
                                      return std::nullopt;
                                  },
                                  {}};
    auto instruction = testing::plainInstruction({64, 48});
    // Matches the key of the white frame below; that frame feeds the bubble which blocks the
    // request.
    instruction->videoCommentTrackId = 4;
    instruction->movieAttributes->showVideoComment = true;
    const std::map<TrackId, SharedFrame> frames{{1, testing::solidFrame(64, 48, kRed)},
                                                {4, testing::solidFrame(32, 32, kWhite)}};

    CorvaneVideoCompositor compositor(services);
    std::vector<std::future<CompositionResult>> results;
    const auto start = [&] {
        // A promise cannot be copied and must outlive this lambda, so the callback shares
        // ownership of it.
        auto answer = std::make_shared<std::promise<CompositionResult>>();
        results.push_back(answer->get_future());
        compositor.startRequest(testing::makeRequest(instruction, frames, RationalTime::zero(), {64, 48},
                                                     [answer](const CompositionResult& r) { answer->set_value(r); }));
    };
    // `hardware_concurrency` may return 0 when the number is unknown; at least one request is
    // needed to block the compositor.
    const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    for (std::size_t i = 0; i < threads; ++i) start();
    // Without this wait, some of the first requests could still be queued at the cancel and would
    // end as cancelled.
    ASSERT_TRUE(started.waitFor(threads));
    for (int i = 0; i < 3; ++i) start();
    // Must return while the renders are still blocked, since this same thread opens the gate only
    // afterwards.
    compositor.cancelAllPendingRequests();
    for (int i = 0; i < 3; ++i) start();
    gate.set_value();

    using Status = CompositionResult::Status;
    std::vector<Status> statuses;
    // Futures are read in the order of the requests, so the finishing order does not matter. With
    // 8 threads that gives 8 composed, 3 cancelled and 3 composed.
    for (auto& result : results) statuses.push_back(result.get().status);
    std::vector<Status> expected(threads, Status::composed); // already rendering when cancelled
    expected.insert(expected.end(), 3, Status::cancelled);
    expected.insert(expected.end(), 3, Status::composed);
    EXPECT_EQ(statuses, expected);
}

} // namespace
} // namespace corvane
