#include "Corvane/scripting/AnswerHome.h"

#include "tests/support/EventLoopWait.h"
#include "tests/support/SanitizerScaled.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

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
