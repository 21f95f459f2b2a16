/*
 * Checks that times in a composition lead to the right source frames, first through
 * CompositionFrameSource alone, then through CompositionImageGenerator with and without a custom
 * compositor. The suite writes one movie whose frames carry their own index in the picture, so
 * indexOf() can tell which frame came back. The fixture's composition rearranges pieces of that
 * movie on two tracks, and the expected indices follow from its segments. FakeCompositor answers
 * on threads of its own and notes what each request carried, for the tests to read once image()
 * has returned.
 */
#include "platform/media/CompositionFrameSource.h"
#include "platform/media/CompositionImageGenerator.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/platform/IndexFrames.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace corvane {
namespace {

using testing::indexOf;
using ImageCode = CompositionImageError::Code;

constexpr int frameCount = 30; // one second, frame i from i/30 s

// A timescale of 600 gives each frame at 30 fps 20 units, so frame edges and middles fall on whole
// units: midFrame(0, 0) is 0.5/30 s, or 10/600.
RationalTime at(double seconds) { return RationalTime::fromSeconds(seconds, 600); }
// The second argument is a duration, not an end: span(0.2, 0.2) covers 0.2 to 0.4 s.
TimeRange span(double start, double duration) { return {at(start), at(duration)}; }
// Halfway through frame `frame` of a 30 fps stretch starting at `start`: clear of frame edges.
double midFrame(double start, int frame) { return start + (frame + 0.5) / 30; }

// Reads only the first plane, so the frame has to be packed RGBA. The stride is passed along
// because rows may be padded.
int indexOf(const AVFrame& rgba) { return indexOf(rgba.data[0], rgba.linesize[0]); }
int indexOf(const QImage& image) { return indexOf(image.constBits(), int(image.bytesPerLine())); }

// Track 1: the movie's second half at 0, its first half at 0.5, nothing from 1 to 1.5, then
// 0.2-0.4 of it at 1.5. Track 2: the whole movie twice from 0.
class CompositionImageGeneratorTest : public ::testing::Test {
protected:
    // The movie is written once for the whole suite, which works because the tests only read it.
    // The folder has to stay until TearDownTestSuite(), as the sources refer to the file by its
    // path.
    static void SetUpTestSuite()
    {
        folder_ = new wren::test::TemporaryFolder;
        testing::writeIndexMovie(movie(), frameCount, [](int i) { return i / 30.0; }, 1);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    static std::filesystem::path movie() { return *folder_ / "index.mov"; }

    // Takes the track's ID and range from the opened file instead of assuming them. EXPECT is used
    // because ASSERT compiles only in functions that return void.
    static CompositionSource movieSource()
    {
        auto asset = MediaAsset::open(movie());
        EXPECT_TRUE(asset);
        auto track = (*asset)->firstTrack(MediaType::video);
        EXPECT_TRUE(track);
        return {movie(), track->trackId, track->timeRange};
    }

    static std::shared_ptr<const MediaComposition> composition()
    {
        const CompositionSource source = movieSource();
        MediaComposition made;
        CompositionTrack* first = *made.addTrack(MediaType::video, 1);
        EXPECT_TRUE(first->insertTimeRange(span(0.5, 0.5), source, at(0)));
        EXPECT_TRUE(first->insertTimeRange(span(0, 0.5), source, at(0.5)));
        // The track ended at 1 s, so inserting at 1.5 leaves an empty stretch in between. This
        // piece ends at 1.7 s, which puts 1.75 past the track's end.
        EXPECT_TRUE(first->insertTimeRange(span(0.2, 0.2), source, at(1.5)));
        CompositionTrack* second = *made.addTrack(MediaType::video, 2);
        EXPECT_TRUE(second->insertTimeRange(span(0, 1), source, at(0)));
        EXPECT_TRUE(second->insertTimeRange(span(0, 1), source, at(1)));
        return made.immutableCopy();
    }

    static inline wren::test::TemporaryFolder* folder_ = nullptr;
};

TEST_F(CompositionImageGeneratorTest, FrameSourceMapsCompositionTimesToSourceFrames)
{
    // A time maps to the source by its offset within the segment. midFrame(0, 10) is 0.35 s into a
    // segment that begins at source 0.5 s, so it reads 0.85 s, within frame 25 (0.833 to 0.867).
    // midFrame(1.5, 3) is 0.117 s into the piece from 0.2 s, so it reads 0.317 s, within frame 9.
    const struct {
        const char* name;
        TrackId track;
        double seconds;
        std::optional<int> index; // none: no frame
    } cases[] = {
        {"start of the trimmed first segment", 1, midFrame(0, 0), 15},
        {"inside the first segment", 1, midFrame(0, 10), 25},
        {"start of the second segment", 1, midFrame(0.5, 0), 0},
        {"end of the second segment", 1, midFrame(0.5, 14), 14},
        {"empty segment", 1, 1.2, std::nullopt},
        {"after the gap", 1, midFrame(1.5, 3), 9},
        {"past the track's end", 1, 1.75, std::nullopt},
        {"second track, second round", 2, midFrame(1, 20), 20},
        {"a track the composition lacks", 7, 0.1, std::nullopt},
        {"back to the first segment", 1, midFrame(0, 2), 17},
    };
    // One source serves all the cases, so the last one also makes it go back to an earlier time
    // and segment.
    CompositionFrameSource frames(composition());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto frame = frames.frame(testCase.track, at(testCase.seconds));
        // The outer result tells errors from success, the inner optional tells whether a frame
        // plays. A gap, the end of a track and an unknown track are all successes without a frame.
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->has_value(), testCase.index.has_value());
        if (testCase.index) {
            EXPECT_EQ(indexOf(*(*frame)->frame), *testCase.index);
        }
    }
}

TEST_F(CompositionImageGeneratorTest, FrameSourceReportsWhatItCannotRead)
{
    MediaComposition broken;
    CompositionTrack* video = *broken.addTrack(MediaType::video, 1);
    // Inserting succeeds although the file is missing; the failure shows only when a frame is
    // asked for.
    ASSERT_TRUE(video->insertTimeRange(span(0, 1), {*folder_ / "missing.mov", 1, span(0, 1)}, at(0)));
    CompositionTrack* audio = *broken.addTrack(MediaType::audio, 2);
    ASSERT_TRUE(audio->insertTimeRange(span(0, 1), movieSource(), at(0)));
    CompositionFrameSource frames(broken.immutableCopy());
    EXPECT_EQ(frames.frame(1, at(0.5)).error().code, MediaReadError::Code::cannotOpen);
    // Asking an audio track for a frame is an error, whereas a track the composition lacks just
    // yields no frame, as the test above shows.
    EXPECT_EQ(frames.frame(2, at(0.5)).error().code, MediaReadError::Code::noSuchTrack);
    EXPECT_EQ(frames.frame(1, RationalTime::invalid()).error().code, MediaReadError::Code::invalidTime);
}

TEST_F(CompositionImageGeneratorTest, WithoutACompositorShowsTheFirstVideoTrack)
{
    CompositionImageGenerator generator(composition());
    // 19 is 15 + 4, since the first segment begins at frame 15. The last time reads 0.2 + 0.5/30 =
    // 0.217 s of the movie, within frame 6.
    for (const auto& [seconds, index] : {std::pair{midFrame(0, 4), 19}, {midFrame(0.5, 7), 7}, {midFrame(1.5, 0), 6}}) {
        SCOPED_TRACE(seconds);
        const auto image = generator.image(at(seconds));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(image->size(), QSize(testing::indexFrameWidth, testing::indexFrameHeight));
        EXPECT_EQ(indexOf(*image), index);
    }
    // Track 2 does play at 1.2 s, but the generator does not fall back to it when the first video
    // track has a gap.
    EXPECT_EQ(generator.image(at(1.2)).error().code, ImageCode::noSourceFrame);
    EXPECT_EQ(CompositionImageGenerator(MediaComposition().immutableCopy()).image(at(0)).error().code,
              ImageCode::noVideoTrack);
}

TEST_F(CompositionImageGeneratorTest, ScalesDownToTheMaximumSize)
{
    // A side of 0 is unbounded, and the tighter side decides while the shape is kept. For {32, 4}
    // the factors are 32/64 = 0.5 and 4/16 = 0.25, so 64 × 16 becomes 16 × 4.
    const struct {
        QSize maximum;
        QSize expected;
    } cases[] = {
        {{0, 0}, {64, 16}},    // no bound
        {{100, 100}, {64, 16}}, // never scaled up
        {{32, 0}, {32, 8}},
        {{0, 4}, {16, 4}},
        {{32, 4}, {16, 4}},
    };
    CompositionImageGenerator generator(composition());
    for (const auto& testCase : cases) {
        // Packs both sides into one number for the trace: 32 by 4 shows as 32004.
        SCOPED_TRACE(testCase.maximum.width() * 1000 + testCase.maximum.height());
        generator.setMaximumSize(testCase.maximum);
        const auto image = generator.image(at(0.1));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), testCase.expected);
        EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
    }
}

// Answers every request on a thread of its own, as render queues do: draws the index of track
// 1's frame (0 without one, or when it is not RGBA), fails, or drops the request unanswered.
class FakeCompositor : public VideoCompositor {
public:
    enum class Behaviour { draw, fail, drop };

    explicit FakeCompositor(Behaviour behaviour, AVPixelFormat sourceFormat = AV_PIX_FMT_RGBA)
        : behaviour_(behaviour), sourceFormat_(sourceFormat)
    {
    }
    // The threads use this object's members, so they must end first; destroying a std::thread that
    // is still joinable would also terminate the program.
    ~FakeCompositor() override
    {
        for (auto& thread : threads_) thread.join();
    }

    void startRequest(std::shared_ptr<CompositionRequest> request) override
    {
        std::lock_guard lock(mutex_);
        // mutable lets the lambda move its request on to answer(). Without the move it would keep
        // a reference of its own, and the reset for Behaviour::drop would not let go of it.
        threads_.emplace_back([this, request = std::move(request)]() mutable { answer(std::move(request)); });
    }
    void cancelAllPendingRequests() override {}
    AVPixelFormat sourcePixelFormat() const override { return sourceFormat_; }

    // The pixel format of track 1's frame in the last request.
    int receivedFormat() const
    {
        std::lock_guard lock(mutex_);
        return receivedFormat_;
    }
    std::set<TrackId> carriedTracks() const
    {
        std::lock_guard lock(mutex_);
        return carried_;
    }
    MediaSize renderSize() const
    {
        std::lock_guard lock(mutex_);
        return renderSize_;
    }

private:
    // Notes what the request carried before answering it, so the notes are complete by the time
    // finishing can wake the caller. The lock is released before the answer is given.
    void answer(std::shared_ptr<CompositionRequest> request)
    {
        {
            std::lock_guard lock(mutex_);
            // Emptied for each request, so the set describes the last one rather than adding up
            // over several.
            carried_.clear();
            for (const TrackId track : {1, 2})
                if (request->sourceFrame(track)) carried_.insert(track);
            renderSize_ = request->renderSize();
            const SharedFrame source = request->sourceFrame(1);
            receivedFormat_ = source ? source->format : AV_PIX_FMT_NONE;
        }
        switch (behaviour_) {
        case Behaviour::draw: {
            const SharedFrame source = request->sourceFrame(1);
            // indexOf() understands only RGBA, so a frame in another format is drawn as index 0
            // instead of being misread.
            const bool readable = source && source->format == AV_PIX_FMT_RGBA;
            request->finish(shareFrame(testing::indexFrame(readable ? indexOf(*source) : 0)));
            break;
        }
        // This 1 is the last member of the error that CompositorFailuresAreErrors expects.
        case Behaviour::fail: request->finishWithError(1); break;
        // Lets go of the request without finishing it, which the generator has to report as
        // cancelled rather than wait on.
        case Behaviour::drop: request.reset(); break;
        }
    }

    const Behaviour behaviour_;
    const AVPixelFormat sourceFormat_;
    mutable std::mutex mutex_;
    int receivedFormat_ = AV_PIX_FMT_NONE;
    std::vector<std::thread> threads_;
    std::set<TrackId> carried_;
    MediaSize renderSize_;
};

struct CompositorSetUp {
    std::shared_ptr<FakeCompositor> compositor;
    int made = 0;
};

// All video tracks until 1 s, then track 1 only.
VideoComposition drawingWith(CompositorSetUp& setUp)
{
    VideoComposition made;
    made.renderSize = {64, 16};
    // Scales the render size the compositor is told: 64 × 16 at 0.5 gives the 32 × 8 checked
    // further down.
    made.renderScale = 0.5;
    made.frameDuration = {1, 30};
    VideoCompositionInstruction everyTrack;
    everyTrack.timeRange = span(0, 1);
    VideoCompositionInstruction firstTrack;
    firstTrack.timeRange = span(1, 1);
    firstTrack.requiredSourceTrackIds = std::vector<TrackId>{1};
    made.instructions = {everyTrack, firstTrack};
    // Holds setUp by reference, so it must outlive the generator that calls this; the tests
    // declare it first. The count shows how often a compositor was asked for.
    made.customVideoCompositor = [&setUp]() -> std::shared_ptr<VideoCompositor> {
        ++setUp.made;
        return setUp.compositor;
    };
    return made;
}

TEST_F(CompositionImageGeneratorTest, TheCompositorGetsSourceFramesInTheFormatItAsksFor)
{
    // The movie's frames decode as yuv420p; a compositor asking for none takes them as they are.
    const struct {
        const char* name;
        AVPixelFormat asked;
        AVPixelFormat received;
    } cases[] = {
        {"premultiplied RGBA by default", AV_PIX_FMT_RGBA, AV_PIX_FMT_RGBA},
        {"another format", AV_PIX_FMT_BGRA, AV_PIX_FMT_BGRA},
        {"as decoded", AV_PIX_FMT_NONE, AV_PIX_FMT_YUV420P},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CompositorSetUp setUp{std::make_shared<FakeCompositor>(FakeCompositor::Behaviour::draw, testCase.asked)};
        CompositionImageGenerator generator(composition(), drawingWith(setUp));
        ASSERT_TRUE(generator.image(at(midFrame(0, 10))));
        EXPECT_EQ(setUp.compositor->receivedFormat(), testCase.received);
    }
}

TEST_F(CompositionImageGeneratorTest, CompositorDrawsFromTheTracksOfTheInstruction)
{
    // midFrame(1.5, 1) reads 0.2 + 0.05 = 0.25 s on track 1, within frame 7; track 2 plays then as
    // well but is not required. In the last case the compositor is still asked and draws index 0,
    // whereas without a compositor the same time is an error.
    const struct {
        const char* name;
        double seconds;
        int index;
        std::set<TrackId> carried;
    } cases[] = {
        {"every track", midFrame(0, 10), 25, {1, 2}},
        {"second segment", midFrame(0.5, 3), 3, {1, 2}},
        {"only the required track", midFrame(1.5, 1), 7, {1}},
        {"nothing plays on the required track", 1.2, 0, {}},
    };
    CompositorSetUp setUp{std::make_shared<FakeCompositor>(FakeCompositor::Behaviour::draw)};
    CompositionImageGenerator generator(composition(), drawingWith(setUp));
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto image = generator.image(at(testCase.seconds));
        ASSERT_TRUE(image);
        EXPECT_EQ(indexOf(*image), testCase.index);
        EXPECT_EQ(setUp.compositor->carriedTracks(), testCase.carried);
    }
    // The four images share one compositor, even though they fall under two instructions.
    EXPECT_EQ(setUp.made, 1);
    EXPECT_EQ(setUp.compositor->renderSize(), (MediaSize{32, 8}));
    // The instructions cover 0 to 2 s, so no instruction applies at 2.5 s.
    EXPECT_EQ(generator.image(at(2.5)).error().code, ImageCode::noInstruction);
}

TEST_F(CompositionImageGeneratorTest, CompositorFailuresAreErrors)
{
    const struct {
        FakeCompositor::Behaviour behaviour;
        CompositionImageError error;
    } cases[] = {
        {FakeCompositor::Behaviour::fail, {ImageCode::compositorFailed, {}, 1}},
        {FakeCompositor::Behaviour::drop, {ImageCode::cancelled}},
    };
    for (const auto& testCase : cases) {
        CompositorSetUp setUp{std::make_shared<FakeCompositor>(testCase.behaviour)};
        CompositionImageGenerator generator(composition(), drawingWith(setUp));
        EXPECT_EQ(generator.image(at(0.1)).error(), testCase.error);
    }
}

} // namespace
} // namespace corvane
