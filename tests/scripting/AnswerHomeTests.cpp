#include "Corvane/scripting/AnswerHome.h"

#include "tests/support/EventLoopWait.h"
#include "tests/support/SanitizerScaled.h"

#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(AnswerHomeTest, AnAnswerPostedFromAnotherThreadRunsOnTheHomesThread)
{
    const auto home = std::make_shared<AnswerHome>();
    std::atomic<QThread*> ranOn = nullptr;
    std::unique_ptr<QThread> worker(
        QThread::create([home, &ranOn] { home->post([&ranOn] { ranOn = QThread::currentThread(); }); }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(testing::waitFor([&] { return ranOn.load() != nullptr; }, int(testing::sanitizerScaled(5s).count())));
    EXPECT_EQ(ranOn.load(), QThread::currentThread());
    home->close();
}

// A burst of posts runs in order and in turns: an event of the thread's own posted after the whole
// burst runs before the burst's end, so that a burst never holds a window for all its work.
TEST(AnswerHomeTest, ABurstRunsInOrderInTurnsWithTheThreadsOtherEvents)
{
    const auto home = std::make_shared<AnswerHome>();
    constexpr std::size_t burst = 200;
    std::vector<std::size_t> ran;
    // Each 0.2 ms, so the burst takes ten turns or more.
    for (std::size_t i = 0; i < burst; ++i)
        home->post([&ran, i] {
            ran.push_back(i);
            QThread::usleep(200);
        });
    std::optional<std::size_t> ranBeforeTheOtherEvent;
    QObject other;
    QMetaObject::invokeMethod(&other, [&] { ranBeforeTheOtherEvent = ran.size(); }, Qt::QueuedConnection);
    ASSERT_TRUE(testing::waitFor([&] { return ran.size() == burst; }, int(testing::sanitizerScaled(20s).count())));
    EXPECT_TRUE(std::ranges::is_sorted(ran));
    ASSERT_TRUE(ranBeforeTheOtherEvent);
    EXPECT_GT(*ranBeforeTheOtherEvent, 0u);
    EXPECT_LT(*ranBeforeTheOtherEvent, burst);
    home->close();
}

// What the owner's going leaves behind: answers posted but not yet run, and work still running
// elsewhere that posts later, answer no one.
TEST(AnswerHomeTest, AClosedHomeRunsNoAnswerPostedBeforeOrAfter)
{
    const auto home = std::make_shared<AnswerHome>();
    int answered = 0;
    home->post([&answered] { ++answered; });
    home->close();
    std::unique_ptr<QThread> worker(QThread::create([home, &answered] { home->post([&answered] { ++answered; }); }));
    worker->start();
    worker->wait();
    testing::runEvents(50);
    EXPECT_EQ(answered, 0);
}

} // namespace
} // namespace corvane
