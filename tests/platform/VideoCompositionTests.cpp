/*
 * Covers two stages of composing video: whether a list of instructions fits a composition, and how
 * a request for one frame gets its answer. The validation tests set variations of a valid
 * VideoComposition against a fixed three-second composition and look for one error or none. The
 * request tests hand a CompositionRequest a callback that records or counts results, then finish,
 * drop or race it and expect exactly one report. The callback's target has to outlive the request,
 * since dropping an unfinished request reports too.
 */
#include "platform/media/CompositionRequest.h"
#include "platform/media/VideoComposition.h"
#include "tests/platform/MovieTimes.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using testing::at;
using testing::span;

// Left out, the required tracks stay unstated. A given list is checked against the composition:
// {1, 4} passes below, {1, 2} doesn't.
VideoCompositionInstruction instruction(TimeRange range, std::optional<std::vector<TrackId>> required = std::nullopt)
{
    VideoCompositionInstruction made;
    made.timeRange = range;
    made.requiredSourceTrackIds = std::move(required);
    return made;
}

// Three seconds of main video (track 1) and of camera video (track 4).
MediaComposition threeSecondComposition()
{
    MediaComposition composition;
    // The ids leave a gap on purpose: track 2 doesn't exist, which the case of the missing
    // required track relies on.
    for (const TrackId id : {1, 4}) {
        auto track = composition.addTrack(MediaType::video, id);
        // Takes the first three seconds of a ten-second source and puts them at time 0. The track
        // is tested before it is dereferenced. An ASSERT can't be used here because it returns
        // without a value, and this function has one to return.
        EXPECT_TRUE(track && (*track)->insertTimeRange(span(0, 3), {"movie.mov", 1, span(0, 10)}, at(0)));
    }
    return composition;
}

// Full HD at 60 frames per second.
VideoComposition drawing(std::vector<VideoCompositionInstruction> instructions, MediaSize renderSize = {1920, 1080},
                         RationalTime frameDuration = {1, 60}, double renderScale = 1)
{
    // The defaults form a valid set, so a case that passes one bad argument can only fail on that
    // one.
    VideoComposition made;
    made.renderSize = renderSize;
    made.frameDuration = frameDuration;
    made.renderScale = renderScale;
    made.instructions = std::move(instructions);
    return made;
}

TEST(VideoCompositionValidation, InstructionsCoverTheCompositionOnce)
{
    // NaN compares false with every number, so a plain "not above zero" test would let it through;
    // it needs a case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A span is a start and a duration: span(0, 1) and span(1, 2) meet at 1 and together reach 3,
    // the composition's end. With span(0, 1) and span(2, 1) the second from 1 to 2 is left open,
    // and span(0, 2.5) lacks the last half second. In the case "out of order" the third
    // instruction starts at 1 although the second already reached 3, which is reported as an
    // overlap. An empty error means that validation must succeed.
    const struct {
        const char* name;
        VideoComposition videoComposition;
        std::optional<VideoCompositionError> error;
    } cases[] = {
        {"one instruction over everything", drawing({instruction(span(0, 3))}), std::nullopt},
        {"instructions end to end", drawing({instruction(span(0, 1)), instruction(span(1, 2))}), std::nullopt},
        {"an instruction beyond the end", drawing({instruction(span(0, 5))}), std::nullopt},
        {"required tracks the composition has", drawing({instruction(span(0, 3), {{1, 4}})}), std::nullopt},
        {"a gap at the start", drawing({instruction(span(1, 2))}), VideoCompositionError::uncoveredTimeRange},
        {"a gap between", drawing({instruction(span(0, 1)), instruction(span(2, 1))}),
         VideoCompositionError::uncoveredTimeRange},
        {"ends early", drawing({instruction(span(0, 2.5))}), VideoCompositionError::uncoveredTimeRange},
        {"no instruction", drawing({}), VideoCompositionError::uncoveredTimeRange},
        {"overlap", drawing({instruction(span(0, 2)), instruction(span(1, 2))}),
         VideoCompositionError::overlappingInstructions},
        {"out of order", drawing({instruction(span(0, 2)), instruction(span(2, 1)), instruction(span(1, 1))}),
         VideoCompositionError::overlappingInstructions},
        {"invalid range", drawing({instruction(TimeRange::invalid())}), VideoCompositionError::invalidInstructionTimeRange},
        {"negative range", drawing({instruction(span(0, -3))}), VideoCompositionError::invalidInstructionTimeRange},
        {"a required track that is missing", drawing({instruction(span(0, 3), {{1, 2}})}),
         VideoCompositionError::unknownSourceTrack},
        {"no render size", drawing({instruction(span(0, 3))}, {0, 1080}), VideoCompositionError::invalidRenderSize},
        {"NaN render height", drawing({instruction(span(0, 3))}, {1920, nan}), VideoCompositionError::invalidRenderSize},
        {"no frame duration", drawing({instruction(span(0, 3))}, {1920, 1080}, RationalTime::invalid()),
         VideoCompositionError::invalidFrameDuration},
        {"zero frame duration", drawing({instruction(span(0, 3))}, {1920, 1080}, {0, 60}),
         VideoCompositionError::invalidFrameDuration},
        {"zero render scale", drawing({instruction(span(0, 3))}, {1920, 1080}, {1, 60}, 0),
         VideoCompositionError::invalidRenderScale},
    };
    const MediaComposition composition = threeSecondComposition();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto result = testCase.videoComposition.validate(composition);
        if (testCase.error) EXPECT_EQ(result.error(), *testCase.error);
        else EXPECT_TRUE(result);
    }
}

// A composition reset to nothing has nothing to cover: an empty instruction at zero is fine.
TEST(VideoCompositionValidation, EmptyCompositionNeedsNoInstruction)
{
    const MediaComposition empty;
    // The same empty list is an uncoveredTimeRange error for the three-second composition above;
    // only the zero duration makes it valid here.
    EXPECT_TRUE(drawing({}).validate(empty));
    EXPECT_TRUE(drawing({instruction(span(0, 0))}).validate(empty));
}

TEST(VideoCompositionValidation, InstructionAtATime)
{
    const VideoComposition videoComposition = drawing({instruction(span(0, 1)), instruction(span(1, 2))});
    // The lookup returns a pointer into the instructions vector, so comparing addresses shows
    // which element was found. Such a pointer holds only as long as that vector isn't changed.
    EXPECT_EQ(videoComposition.instruction(at(0)), &videoComposition.instructions[0]);
    EXPECT_EQ(videoComposition.instruction(at(0.99)), &videoComposition.instructions[0]);
    // Ranges include their start but not their end: time 1 belongs to the second instruction, and
    // time 3, where the last one ends, belongs to none.
    EXPECT_EQ(videoComposition.instruction(at(1)), &videoComposition.instructions[1]);
    EXPECT_EQ(videoComposition.instruction(at(3)), nullptr);
    // An indefinite time is no point on the timeline, so no instruction contains it.
    EXPECT_EQ(videoComposition.instruction(RationalTime::indefinite()), nullptr);
}

SharedFrame blankFrame()
{
    // av_frame_alloc sets the fields to defaults and attaches no pixel data. That is enough here,
    // as the tests only compare which frame comes back or whether there is one.
    return shareFrame(av_frame_alloc());
}

// Collects what the requests report.
struct Outcomes {
    std::vector<CompositionResult> results;

    // The callback keeps the address of this Outcomes, which therefore must stay in place and
    // outlive the request.
    std::shared_ptr<CompositionRequest> request(std::map<TrackId, SharedFrame> frames = {})
    {
        return std::make_shared<CompositionRequest>(at(1), MediaSize{960, 540}, instruction(span(0, 3)), std::move(frames),
                                                    [this](const CompositionResult& result) { results.push_back(result); });
    }
};

using Finish = std::function<bool(CompositionRequest&)>;

TEST(CompositionRequestFinishing, OnlyTheFirstFinishCounts)
{
    const SharedFrame frame = blankFrame();
    // The three ways to finish share one signature, so the table can pair them freely. The
    // returned bool tells whether the call was the one that counted.
    const Finish composed = [&frame](CompositionRequest& r) { return r.finish(frame); };
    const Finish failed = [](CompositionRequest& r) { return r.finishWithError(1); };
    const Finish cancelled = [](CompositionRequest& r) { return r.finishCancelled(); };
    const struct {
        const char* name;
        Finish first, second;
        CompositionResult::Status status;
    } cases[] = {
        {"composed, then failed", composed, failed, CompositionResult::Status::composed},
        {"composed twice", composed, composed, CompositionResult::Status::composed},
        {"failed, then composed", failed, composed, CompositionResult::Status::failed},
        {"cancelled, then composed", cancelled, composed, CompositionResult::Status::cancelled},
        {"failed, then cancelled", failed, cancelled, CompositionResult::Status::failed},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Outcomes outcomes;
        {
            // The inner block destroys the request before the results are counted, so a second
            // report from its destruction would be caught as well.
            const auto request = outcomes.request();
            EXPECT_TRUE(testCase.first(*request));
            EXPECT_FALSE(testCase.second(*request));
            EXPECT_TRUE(request->isFinished());
        }
        // Stops the test here if the count is wrong, because the lines below index the first
        // result.
        ASSERT_EQ(outcomes.results.size(), 1u);
        EXPECT_EQ(outcomes.results[0].status, testCase.status);
        // A frame comes only with the composed status, and the error code 1 passed by the failing
        // call only with the failed status; otherwise the code is 0.
        EXPECT_EQ(outcomes.results[0].frame != nullptr, testCase.status == CompositionResult::Status::composed);
        EXPECT_EQ(outcomes.results[0].errorCode, testCase.status == CompositionResult::Status::failed ? 1 : 0);
    }
}

TEST(CompositionRequestFinishing, NoFrameIsRefusedAndTheRequestStaysOpen)
{
    Outcomes outcomes;
    const auto request = outcomes.request();
    // A null frame must not use up the single answer: the call returns false, nothing is reported,
    // and the error given afterwards is still accepted.
    EXPECT_FALSE(request->finish(nullptr));
    EXPECT_FALSE(request->isFinished());
    EXPECT_TRUE(outcomes.results.empty());
    EXPECT_TRUE(request->finishWithError(1));
    ASSERT_EQ(outcomes.results.size(), 1u);
    EXPECT_EQ(outcomes.results[0].status, CompositionResult::Status::failed);
}

TEST(CompositionRequestFinishing, DroppedRequestReportsCancelled)
{
    Outcomes outcomes;
    // The temporary pointer is the only owner, so the reset destroys the request while it is
    // unanswered, and that is what reports the cancellation.
    outcomes.request().reset();
    ASSERT_EQ(outcomes.results.size(), 1u);
    EXPECT_EQ(outcomes.results[0].status, CompositionResult::Status::cancelled);
}

// Two render threads that finish the same request at once: one answer only.
TEST(CompositionRequestFinishing, RacingFinishesAnswerOnce)
{
    const SharedFrame frame = blankFrame();
    // A race doesn't show up on every run, so it is tried 20 times with a new request.
    for (int round = 0; round < 20; ++round) {
        // Atomic because either thread may be the one that runs the callback.
        std::atomic<int> answers = 0;
        auto request = std::make_shared<CompositionRequest>(at(0), MediaSize{16, 16}, instruction(span(0, 1)),
                                                            std::map<TrackId, SharedFrame>{},
                                                            [&answers](const CompositionResult&) { ++answers; });
        // Both threads spin on this flag until they are let go together, which brings their
        // finishing calls close to each other.
        std::atomic<bool> go = false;
        std::thread composer([&] {
            while (!go) std::this_thread::yield();
            request->finish(frame);
        });
        std::thread canceller([&] {
            while (!go) std::this_thread::yield();
            request->finishCancelled();
        });
        go = true;
        composer.join();
        canceller.join();
        // Dropping the last reference after both joins includes the destructor in the count: a
        // cancellation reported there on top would make it 2. Which thread won is left open, so
        // only the number is checked.
        request.reset();
        ASSERT_EQ(answers, 1);
    }
}

TEST(CompositionRequestFinishing, CarriesTheFramesOfItsTracks)
{
    const SharedFrame main = blankFrame();
    Outcomes outcomes;
    const auto request = outcomes.request({{1, main}});
    EXPECT_EQ(request->sourceFrame(1), main);
    // A track without a frame gives null and no failure, so a caller has to test for it.
    EXPECT_EQ(request->sourceFrame(4), nullptr);
    EXPECT_EQ(request->compositionTime(), at(1));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(request->renderSize(), (MediaSize{960, 540}));
    EXPECT_EQ(request->instruction().timeRange, span(0, 3));
}

} // namespace
} // namespace corvane
