/*
 * Exercises a movie compositor against short recordings, made once for the suite with an
 * index-movie writer and the ffmpeg command line. A test typically names some files as a content,
 * passes it to an update, then reads back the tracks, the single instruction of the video
 * composition and the audio mix. Track ids stand for roles throughout: 1 the main video, 2 its
 * audio, 3 the audio comment, 4 the camera video. Pictures carry their frame index, so a decoded
 * frame tells which source frame it is. Bounds must be set before the tracks are inserted, since
 * tracks already in place are not cut again.
 */
#include "CorvaneCore/composition/MovieCompositor.h"
#include "CorvaneCore/composition/MovieCompositorMaker.h"
#include "CorvaneCore/composition/OpenedMovieAssets.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/snapshot/SnapshotBuilder.h"
#include "platform/media/CompositionRequest.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/core/InputMetadataTesting.h"
#include "tests/platform/IndexFrames.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace corvane {
namespace {

using testing::at;
using Status = MovieCompositionStatus;

constexpr double frameRate = 30; // of every index movie

// Halfway through frame `frame` of a 30 fps movie: clear of the frame edges.
RationalTime midFrame(int frame) { return at((frame + 0.5) / frameRate); }
// Two overloads read the index back from a drawn image and from a decoded frame. Both need the row
// stride as well as the pixels, because rows may be padded beyond the width.
int indexOf(const QImage& image) { return testing::indexOf(image.constBits(), int(image.bytesPerLine())); }
int indexOf(const AVFrame& rgba) { return testing::indexOf(rgba.data[0], rgba.linesize[0]); }

// ASSERT_EQ needs a function returning void, and its failure leaves only this helper: the caller
// goes on to its next statement. The command line is printed so that a failing ffmpeg call can be
// repeated by hand.
void run(const std::string& commandLine) { ASSERT_EQ(std::system(commandLine.c_str()), 0) << commandLine; }
// Single quotes keep spaces and other shell characters of the temporary path literal. The path
// itself must hold no single quote, which would end the quoting early.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

void writeText(const std::filesystem::path& path, const std::string& text)
{
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before anything opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// Recordings of index frames (64 × 16): the main video (1 s, with a tone), a silent main video
// (1.5 s), a camera video and an audio comment (0.6 s each), and input metadata files.
class MovieCompositorTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since starting ffmpeg for each test would be
    // slow. The tests share these files, so a test that needs to delete some works on copies.
    static void SetUpTestSuite()
    {
        folder_ = new wren::test::TemporaryFolder;
        // Gives frame i its start time in seconds: frame 6 starts at 6 / 30 = 0.2 s. The frame
        // counts below follow from it: 30 frames for 1 s, 45 for 1.5 s and 18 for 0.6 s.
        const auto frames = [](int i) { return i / frameRate; };
        testing::writeIndexMovie(file("pictures.mov"), 30, frames, 1);
        // The picture stream is copied, not encoded again, so the index pixels stay as they were
        // written; only the tone is encoded. The two -map options take the video from the first
        // input and the audio from the second.
        run("ffmpeg -v error -y -i " + quoted(file("pictures.mov")) +
            " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -map 0:v -map 1:a -c:v copy -c:a aac " +
            quoted(file("main.mov")));
        testing::writeIndexMovie(file("silent.mov"), 45, frames, 1.5);
        testing::writeIndexMovie(file("camera.mov"), 18, frames, 0.6);
        // Shorter than the main video on purpose, like the camera video: trims can then end after
        // the comments do, or begin after them.
        run("ffmpeg -v error -y -f lavfi -i sine=frequency=660:sample_rate=48000:duration=0.6 -c:a aac " +
            quoted(file("comment.m4a")));
        // A click from 0.1 s to 0.2 s.
        const auto metadata = testing::metadataWith(
            {testing::entry(0), testing::entry(0.1).withButtons(1), testing::entry(0.2).withButtons(0)});
        writeText(file("metadata.json"), *jsonString(*metadata));
        // The entries array and the outer object are left open, so the file exists and can be read
        // but does not parse. That makes it a different case from a file that is missing.
        writeText(file("broken.json"), "{\"cursors\": {}, \"entries\": [");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        // The pointer is static and outlives the suite's run, so it is cleared to keep it from
        // pointing at the deleted folder.
        folder_ = nullptr;
    }

    // Only builds a path and checks nothing, which lets tests name files that do not exist, such
    // as missing.mov. It dereferences the folder, so it can be used only between set-up and
    // tear-down of the suite.
    static std::filesystem::path file(const std::string& name) { return *folder_ / name; }
    static QUrl url(const std::string& name) { return QUrl::fromLocalFile(QString::fromStdString(file(name).string())); }
    // A null name stands for an absent file and gives no URL at all. That is not the same as the
    // URL of a missing file: for the main video the first ends in assetNotFound, the second in
    // trackNotFound.
    static std::optional<QUrl> urlOrNone(const char* name)
    {
        if (!name) return std::nullopt;
        return url(name);
    }

    // A content of the files named (none: absent) with a fixed id.
    static MovieContent content(const char* main, const char* comment = nullptr, const char* camera = nullptr,
                                const char* metadata = nullptr, std::string id = "RECORDING")
    {
        MovieContent made(urlOrNone(main), urlOrNone(comment), urlOrNone(camera), urlOrNone(metadata));
        // The shared default id makes successive contents count as the same recording, so an
        // update compares them file by file. Passing another id makes the compositor start over,
        // even where a file is the same.
        made.id = std::move(id);
        return made;
    }

    // Gives a compositor that is ready to update. A test about missing movie attributes has to
    // construct MovieCompositor itself, or take the attributes away again.
    static std::unique_ptr<MovieCompositor> compositor(bool previewMode = false)
    {
        auto made = std::make_unique<MovieCompositor>(previewMode);
        // Without movie attributes an update ends in attributesNotFound, so defaults are set here.
        // They bring a frame duration of 1/60 s, effects switched on and the video comment shown.
        made->setMovieAttributes(MovieAttributes{});
        return made;
    }

    // Reaches the track list behind the composition's interface. Callers that take a track pointer
    // from it keep the returned shared pointer in a local first, because the track belongs to the
    // composition.
    static std::shared_ptr<const MediaComposition> mediaComposition(const MovieCompositor& compositor)
    {
        return std::dynamic_pointer_cast<const CompositorComposition>(compositor.composition())->mediaComposition();
    }
    static std::set<TrackId> trackIds(const MediaComposition& composition)
    {
        std::set<TrackId> ids;
        for (const CompositionTrack& track : composition.tracks()) ids.insert(track.trackId());
        return ids;
    }
    // The composition is a temporary here, which is fine because the ids are collected into a set
    // returned by value before it goes away.
    static std::set<TrackId> trackIds(const MovieCompositor& compositor) { return trackIds(*mediaComposition(compositor)); }
    // Gives null unless there is a video composition with exactly one instruction, so a test that
    // dereferences the result also relies on that count. The pointer owns nothing: read it before
    // the next update replaces the instruction.
    static const CorvaneVideoCompositionInstruction* instruction(const MovieCompositor& compositor)
    {
        const auto videoComposition = compositor.currentVideoComposition();
        if (!videoComposition || videoComposition->videoComposition().instructions.size() != 1) return nullptr;
        return CorvaneVideoCompositionInstruction::of(videoComposition->videoComposition().instructions.front());
    }

    static inline wren::test::TemporaryFolder* folder_ = nullptr;
};

// For durations that cannot be compared exactly, as those of the AAC comment: AAC is coded in
// packets of 1024 samples, and 0.6 s at 48 kHz is 28800 samples, or 28.125 packets.
void expectSeconds(const RationalTime& time, double seconds, double tolerance = 0.001)
{
    EXPECT_NEAR(time.seconds(), seconds, tolerance);
}

// Checks the whole result of one plain update, from tracks to instruction to audio mix, and then
// repeats the update to see that nothing is rebuilt.
TEST_F(MovieCompositorTest, BuildsTheMainVideoAndItsAudio)
{
    auto movie = compositor();
    SnapshotAttributes look;
    // The size is given as text. It wins over the main video's own 64 × 16 and becomes both the
    // render size and the instruction's internal size below.
    look.imageSize = "w=200,h=100";
    movie->setSnapshotAttributes(look);
    const MovieContent recording = content("main.mov");
    ASSERT_EQ(movie->updateComposition(recording), Status::compositionChanged);

    EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1, 2}));
    EXPECT_EQ(movie->totalDuration(), at(1));
    EXPECT_EQ(movie->timeRange(), (TimeRange{at(0), at(1)}));
    // Held in a local because the track pointer taken from it next is used over several lines.
    const auto composition = mediaComposition(*movie);
    const CompositionTrack* video = composition->track(1);
    EXPECT_EQ(video->naturalSize(), (MediaSize{64, 16}));
    EXPECT_EQ(video->timeRange(), (TimeRange{at(0), at(1)}));

    const auto videoComposition = movie->currentVideoComposition();
    ASSERT_TRUE(videoComposition);
    EXPECT_TRUE(videoComposition->videoComposition().validate(*mediaComposition(*movie)));
    EXPECT_EQ(videoComposition->videoComposition().renderSize, (MediaSize{200, 100}));
    // The frame duration comes from the movie attributes, by default 1/60 s, and not from the
    // recording, which has 30 frames a second.
    EXPECT_EQ(videoComposition->videoComposition().frameDuration, RationalTime(1, 60));
    ASSERT_TRUE(videoComposition->videoComposition().customVideoCompositor);
    const auto* payload = instruction(*movie);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->timeRange, (TimeRange{at(0), at(1)}));
    // The instruction carries its time range twice, in the composition's own entry and in the
    // payload; the two must agree.
    EXPECT_EQ(videoComposition->videoComposition().instructions.front().timeRange, payload->timeRange);
    EXPECT_EQ(payload->requiredSourceTrackIds, std::nullopt);
    EXPECT_EQ(payload->mainVideoTrackId, 1);
    EXPECT_EQ(payload->videoCommentTrackId, std::nullopt);
    EXPECT_EQ(payload->internalrenderSize, (MediaSize{200, 100}));
    EXPECT_TRUE(payload->applyEffects);
    ASSERT_TRUE(payload->snapshotAttributes);
    EXPECT_EQ(payload->snapshotAttributes->imageSize, look.imageSize);
    EXPECT_TRUE(payload->movieAttributes);
    EXPECT_EQ(payload->metadata, nullptr);

    // Only the main audio has a volume.
    const auto mix = movie->currentAudioMix();
    ASSERT_TRUE(mix);
    ASSERT_EQ(mix->audioMix().inputParameters.size(), 1u);
    EXPECT_EQ(mix->audioMix().inputParameters.front().trackId(), 2);
    EXPECT_EQ(mix->audioMix().volume(2, at(0.5)), 1.0f);

    // The same content again keeps every track.
    const auto before = mediaComposition(*movie);
    EXPECT_EQ(movie->updateComposition(recording), Status::noCompositionChanges);
    // Compares the compositions by value, not by pointer: what has to stay the same is the tracks
    // and their segments.
    EXPECT_EQ(*mediaComposition(*movie), *before);
    // The result holds a bool that tells whether the composition changed. Comparing it with false
    // asks for a successful update that changed nothing; EXPECT_FALSE on the result itself would
    // ask for a failed one.
    EXPECT_EQ(movie->update(recording), false);
}

TEST_F(MovieCompositorTest, AddsTheCommentTracksAndSetsTheCommentVolume)
{
    // Hiding the video comment removes nothing: tracks 3 and 4 are in place both times, and the
    // instruction still names track 4. What differs in the mix is the comment's volume, 1 when
    // shown and 0 when hidden.
    for (const bool showVideoComment : {true, false}) {
        SCOPED_TRACE(showVideoComment);
        auto movie = compositor();
        MovieAttributes attributes;
        attributes.showVideoComment = showVideoComment;
        movie->setMovieAttributes(attributes);
        ASSERT_EQ(movie->updateComposition(content("main.mov", "comment.m4a", "camera.mov")), Status::compositionChanged);

        EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1, 2, 3, 4}));
        const auto composition = mediaComposition(*movie);
        EXPECT_EQ(composition->track(4)->naturalSize(), (MediaSize{64, 16}));
        EXPECT_EQ(movie->timeRange(AssetType::videoComment), (TimeRange{at(0), at(0.6)}));
        // The camera video's 0.6 s is matched exactly, the audio's only within 0.03 s, a little
        // more than one AAC packet of 1024 / 48000 ≈ 0.021 s.
        expectSeconds(movie->timeRange(AssetType::audioComment).duration, 0.6, 0.03);
        EXPECT_EQ(movie->timeRange(AssetType::mainVideo), (TimeRange{at(0), at(1)}));
        // An asset type without a track of its own has the zero range rather than an error.
        EXPECT_EQ(movie->timeRange(AssetType::subtitle), TimeRange::zero());
        EXPECT_EQ(instruction(*movie)->videoCommentTrackId, 4);
        // The camera movie itself, whose face frames the bubble.
        EXPECT_EQ(instruction(*movie)->videoCommentFile.filename(), "camera.mov");

        // The comment's volume alone is set; the main audio plays as it is.
        const auto& mix = movie->currentAudioMix()->audioMix();
        // With a comment the main audio loses the entry it has in the mix when it plays alone. A
        // track without an entry is reported at full volume, as the last check shows for track 2.
        ASSERT_EQ(mix.inputParameters.size(), 1u);
        EXPECT_EQ(mix.inputParameters.front().trackId(), 3);
        EXPECT_EQ(mix.volume(3, at(0)), showVideoComment ? 1.0f : 0.0f);
        EXPECT_EQ(mix.volume(2, at(0)), 1.0f);
    }
}

// One compositor goes through a chain of contents, each step starting from the tracks the last one
// left. The status tells of insertions, so the order of the steps matters to what is expected.
TEST_F(MovieCompositorTest, ReplacesOnlyTheTracksWhoseFileChanged)
{
    auto movie = compositor();
    ASSERT_TRUE(movie->updateComposition(content("main.mov", "comment.m4a", "camera.mov")));
    // A copy of the track, not a pointer, so that it can be compared after the compositor has gone
    // through several more updates.
    const auto camera = *mediaComposition(*movie)->track(4);

    // The audio comment taken away: removed, yet nothing was inserted.
    EXPECT_EQ(movie->updateComposition(content("main.mov", nullptr, "camera.mov")), Status::noCompositionChanges);
    EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1, 2, 4}));
    // With the comment gone, the mix's one entry goes back to the main audio, so the mix is
    // renewed even when the status reports no changes.
    EXPECT_EQ(movie->currentAudioMix()->audioMix().inputParameters.front().trackId(), 2);

    // Given back: inserted again.
    EXPECT_EQ(movie->updateComposition(content("main.mov", "comment.m4a", "camera.mov")), Status::compositionChanged);
    EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1, 2, 3, 4}));

    // Another main video replaces both of its tracks; this one has no audio.
    EXPECT_EQ(movie->updateComposition(content("silent.mov", "comment.m4a", "camera.mov")), Status::compositionChanged);
    // Id 2 is left vacant and the comments keep 3 and 4: ids belong to roles and are not closed up
    // when a track is missing.
    EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1, 3, 4}));
    EXPECT_EQ(movie->totalDuration(), at(1.5));
    EXPECT_EQ(*mediaComposition(*movie)->track(4), camera);

    // Another content starts over.
    EXPECT_EQ(movie->updateComposition(content("silent.mov", nullptr, nullptr, nullptr, "OTHER")),
              Status::compositionChanged);
    EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1}));
    // Neither a comment nor main audio is left, so the mix still exists but has no entry.
    EXPECT_TRUE(movie->currentAudioMix()->audioMix().inputParameters.empty());
}

// Runs the bounds through a fresh compositor for each case, then follows one compositor to show
// when changed bounds take effect.
TEST_F(MovieCompositorTest, TrimBoundsCutEveryTrack)
{
    // An indefinite end means that the movie plays to its own end. The cases show that an end of
    // zero means the same.
    const RationalTime none = RationalTime::indefinite();
    const struct {
        const char* name;
        RationalTime start;
        RationalTime end;
        // A start and a duration, not a start and an end. Bounds of 0.2 s and 5 s on the 1 s movie
        // clamp to 0.2 s and 1 s, which is written {0.2, 0.8}.
        TimeRange expected;
    } cases[] = {
        {"no trim", at(0), none, {at(0), at(1)}},
        {"an end of zero", at(0), at(0), {at(0), at(1)}},
        {"an end past the movie", at(0.2), at(5), {at(0.2), at(0.8)}},
        {"start and end", at(0.2), at(0.7), {at(0.2), at(0.5)}},
        // A stored range the movie cannot show as it is: put in order, clamped into the movie.
        {"reversed", at(0.7), at(0.2), {at(0.2), at(0.5)}},
        {"a start past the movie", at(3), at(5), {at(0), at(1)}},
        {"a start past the movie, to its end", at(3), none, {at(0), at(1)}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto movie = compositor();
        // Has to come before the update, because the cut is made when the tracks are inserted.
        movie->setTimeBounds(testCase.start, testCase.end);
        ASSERT_TRUE(movie->updateComposition(content("main.mov")));
        EXPECT_EQ(movie->timeRange(), testCase.expected);
        EXPECT_EQ(movie->duration(), testCase.expected.duration);
        // Two clocks are in play. The movie's time range is in the recording's time and may start
        // at 0.2 s, while the instruction and the track always begin at 0 in the composition's
        // time.
        EXPECT_EQ(instruction(*movie)->timeRange, (TimeRange{at(0), testCase.expected.duration}));
        const auto composition = mediaComposition(*movie);
        const CompositionTrack* video = composition->track(1);
        EXPECT_EQ(video->timeRange(), (TimeRange{at(0), testCase.expected.duration}));
        // The segment ties both clocks together: its source range is the trimmed part of the file,
        // placed at the start of the track.
        EXPECT_EQ(video->segments().front().sourceRange, testCase.expected);
    }

    // The bounds of the movie attributes; new bounds cut nothing until the tracks go.
    auto movie = compositor();
    MovieAttributes attributes;
    // Times are a value over a timescale: 120 / 600 is 0.2 s and 420 / 600 is 0.7 s.
    attributes.startTime = {120, 600};
    attributes.endTime = {420, 600};
    movie->setMovieAttributes(attributes);
    // Takes the bounds over from the movie attributes set just above, so it has to follow them.
    movie->updateTimeBounds();
    EXPECT_EQ(movie->startTime(), at(0.2));
    EXPECT_EQ(movie->endTime(), at(0.7));
    ASSERT_TRUE(movie->updateComposition(content("main.mov")));
    // The next update sees the same file, keeps the track, and so keeps the old cut of 0.5 s.
    movie->setTimeBounds(at(0), none);
    ASSERT_TRUE(movie->updateComposition(content("main.mov")));
    EXPECT_EQ(mediaComposition(*movie)->track(1)->timeRange().duration, at(0.5));
    // Dropping the tracks also clears what was derived from them: the duration becomes indefinite,
    // the range zero and the mix null. The bounds themselves stay, so the next update inserts the
    // full second.
    movie->removeAllTracks();
    EXPECT_TRUE(movie->totalDuration().isIndefinite());
    EXPECT_EQ(movie->timeRange(), TimeRange::zero());
    EXPECT_EQ(movie->audioMix(), nullptr);
    ASSERT_EQ(movie->updateComposition(content("main.mov")), Status::compositionChanged);
    EXPECT_EQ(mediaComposition(*movie)->track(1)->timeRange().duration, at(1));
}

// The comments last 0.6 s and the movie 1 s, so a trim can cover them wholly, partly or not at
// all.
TEST_F(MovieCompositorTest, CommentTracksAreCutToWhatTheyHold)
{
    const struct {
        const char* name;
        RationalTime start;
        RationalTime end;
        // The part of the trim that the comments cover. From 0.2 s to 0.9 s only 0.2 s to 0.6 s
        // exists, a duration of 0.4 s; from 0.7 s on nothing does.
        std::optional<TimeRange> commentSource; // none: no comment tracks
    } cases[] = {
        // The snapshot builder's bounds of a movie without trim: 0 to 0.
        {"an end of zero", at(0), at(0), TimeRange{at(0), at(0.6)}},
        {"a trim past the comments' end", at(0.2), at(0.9), TimeRange{at(0.2), at(0.4)}},
        {"a trim after the comments", at(0.7), at(0.9), std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto movie = compositor();
        movie->setTimeBounds(testCase.start, testCase.end);
        ASSERT_EQ(movie->updateComposition(content("main.mov", "comment.m4a", "camera.mov")), Status::compositionChanged);
        const auto composition = mediaComposition(*movie);
        if (!testCase.commentSource) {
            // A comment with nothing inside the trim gets no track, rather than an empty one, and
            // the update still succeeds.
            EXPECT_EQ(trackIds(*composition), (std::set<TrackId>{1, 2}));
            continue;
        }
        EXPECT_EQ(trackIds(*composition), (std::set<TrackId>{1, 2, 3, 4}));
        const CompositionTrackSegment& camera = composition->track(4)->segments().front();
        EXPECT_EQ(camera.sourceRange, *testCase.commentSource);
        // Placed at 0 with the source's own duration, so the camera neither waits nor changes
        // speed and stays in step with the trimmed main video.
        EXPECT_EQ(camera.targetRange, (TimeRange{at(0), testCase.commentSource->duration}));
        const CompositionTrackSegment& comment = composition->track(3)->segments().front();
        EXPECT_EQ(comment.sourceRange.start, testCase.commentSource->start);
        EXPECT_EQ(comment.targetRange.start, at(0));
        expectSeconds(comment.sourceRange.duration, testCase.commentSource->duration.seconds(), 0.03);
        // In the trimmed case the camera track lasts 0.4 s under an instruction of 0.7 s. A track
        // that ends early must not make the video composition invalid.
        EXPECT_TRUE(movie->currentVideoComposition()->videoComposition().validate(*composition));
    }
}

// Separates two failures: a content that names no main video, and one whose main file yields no
// video track.
TEST_F(MovieCompositorTest, RefusesRecordingsWithoutAMainVideo)
{
    testing::CapturedLog log(wren::LogLevel::error);
    auto movie = compositor();
    // Starts from a good state, so the checks after the refusal prove that the old tracks were
    // cleared and not merely never there.
    ASSERT_TRUE(movie->updateComposition(content("main.mov", "comment.m4a")));

    EXPECT_EQ(movie->updateComposition(content(nullptr, "comment.m4a")).error(), MovieCompositorError::assetNotFound);
    EXPECT_TRUE(log.containsError("main video asset is nil"));
    EXPECT_TRUE(trackIds(*movie).empty());
    EXPECT_TRUE(movie->totalDuration().isIndefinite());
    EXPECT_EQ(movie->timeRange(), TimeRange::zero());
    EXPECT_EQ(movie->audioMix(), nullptr);

    // One file exists but holds only sound, the other does not exist. Both names are given as the
    // main video and both end in trackNotFound, so the error does not tell them apart.
    for (const char* main : {"comment.m4a", "missing.mov"}) {
        SCOPED_TRACE(main);
        EXPECT_EQ(compositor()->updateComposition(content(main)).error(), MovieCompositorError::trackNotFound);
    }
    // Comments that cannot be read are left out.
    EXPECT_EQ(compositor()->updateComposition(content("main.mov", "camera.mov", "missing.mov")), Status::compositionChanged);
}

// Keeps the objects handed out before the failure and compares pointers afterwards, which shows
// that a failed update replaces neither the video composition nor the mix.
TEST_F(MovieCompositorTest, UpdatingWithoutMovieAttributesKeepsTheTracks)
{
    auto movie = compositor();
    ASSERT_TRUE(movie->updateComposition(content("main.mov", "comment.m4a")));
    const auto videoComposition = movie->videoComposition();
    const auto mix = movie->audioMix();

    movie->setMovieAttributes(std::nullopt);
    EXPECT_EQ(movie->updateVideoComposition().error(), MovieCompositorError::attributesNotFound);
    EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1, 2, 3}));
    EXPECT_EQ(movie->totalDuration(), at(1));
    EXPECT_EQ(movie->videoComposition(), videoComposition);
    EXPECT_EQ(movie->audioMix(), mix);

    movie->setMovieAttributes(MovieAttributes{});
    EXPECT_TRUE(movie->updateVideoComposition());
    // Reports no changes because the tracks survived the failure; had they been dropped, this
    // update would have inserted them again.
    EXPECT_EQ(movie->updateComposition(content("main.mov", "comment.m4a")), Status::noCompositionChanges);
}

// Covers a failure before any good update and one after it. In the first case there is no earlier
// instruction to fall back on, in the second the last good one must stay.
TEST_F(MovieCompositorTest, AFailedUpdateNeverInstallsARenderSizeOfZero)
{
    testing::CapturedLog log(wren::LogLevel::error);
    // The first update fails after the tracks are in: the video composition has no instruction
    // and no render size, and draws nothing.
    auto movie = std::make_unique<MovieCompositor>(false);
    // The compositor is constructed directly, without the movie attributes the fixture's helper
    // would set. Tracks do not need them, the instruction does, so the failure falls between the
    // two.
    EXPECT_EQ(movie->updateComposition(content("main.mov")).error(), MovieCompositorError::attributesNotFound);
    const auto bare = movie->currentVideoComposition();
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->videoComposition().instructions.empty());
    const auto composition = movie->composition();
    EXPECT_EQ(bare->videoComposition().validate(*mediaComposition(*movie)).error(), VideoCompositionError::invalidRenderSize);
    // A generator can be made from the bare video composition, but it gives no image instead of
    // drawing one of zero size.
    EXPECT_EQ(composition->makeFrameGenerator(bare)->image(midFrame(3)), std::nullopt);

    // Later failures keep the last good instruction.
    movie->setMovieAttributes(MovieAttributes{});
    ASSERT_TRUE(movie->updateComposition(content("main.mov")));
    const auto good = movie->videoComposition();
    EXPECT_EQ(instruction(*movie)->internalrenderSize, (MediaSize{64, 16}));
    // The sound file offers no video track, which leaves the compositor without a main track. The
    // video composition update after it therefore fails for the same reason.
    EXPECT_EQ(movie->updateComposition(content("comment.m4a")).error(), MovieCompositorError::trackNotFound);
    EXPECT_EQ(movie->updateVideoComposition().error(), MovieCompositorError::trackNotFound);
    EXPECT_TRUE(log.containsError("main video track not found"));
    // The same object, not an equal one: anything already holding it sees no change.
    EXPECT_EQ(movie->videoComposition(), good);
    EXPECT_EQ(instruction(*movie)->internalrenderSize, (MediaSize{64, 16}));
}

// A preview is drawn at half size when it is wider than 1280 or higher than 720; an export keeps
// the full size. At 1281 × 720 one pixel of width is enough to halve both sides, to 640.5 × 360.
TEST_F(MovieCompositorTest, RenderSizeAndFrameDuration)
{
    const struct {
        const char* name;
        bool previewMode;
        std::optional<std::string> imageSize; // none: no snapshot attributes
        // The duration of one frame as a value over a timescale, not a number of frames per
        // second: {2, 50} is 1/25 s. A timescale of 0 gives no usable time, and the frame duration
        // falls back to 1/60 s.
        MediaTime frameRate;
        MediaSize full;
        MediaSize render;
        RationalTime frameDuration;
    } cases[] = {
        {"large preview", true, "w=1920,h=1080", {1, 60}, {1920, 1080}, {960, 540}, RationalTime(1, 60)},
        {"preview of exactly 1280 × 720", true, "w=1280,h=720", {1, 30}, {1280, 720}, {1280, 720}, RationalTime(1, 30)},
        {"preview higher than 720", true, "w=1200,h=800", {1, 60}, {1200, 800}, {600, 400}, RationalTime(1, 60)},
        {"halves keep their fraction", true, "w=1281,h=720", {1, 60}, {1281, 720}, {640.5, 360}, RationalTime(1, 60)},
        {"export", false, "w=3840,h=2160", {1, 60}, {3840, 2160}, {3840, 2160}, RationalTime(1, 60)},
        {"no snapshot attributes", true, std::nullopt, {2, 50}, {64, 16}, {64, 16}, RationalTime(2, 50)},
        {"a frame rate without a time", false, "w=100,h=50", {1, 0}, {100, 50}, {100, 50}, RationalTime(1, 60)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto movie = compositor(testCase.previewMode);
        MovieAttributes attributes;
        attributes.frameRate = testCase.frameRate;
        movie->setMovieAttributes(attributes);
        // Without snapshot attributes the size is the main video's own, 64 × 16, and there is no
        // layout.
        if (testCase.imageSize) {
            SnapshotAttributes look;
            look.imageSize = testCase.imageSize;
            movie->setSnapshotAttributes(look);
        }
        ASSERT_TRUE(movie->updateComposition(content("main.mov")));
        const VideoComposition& videoComposition = movie->currentVideoComposition()->videoComposition();
        EXPECT_EQ(videoComposition.renderSize, testCase.render);
        EXPECT_EQ(videoComposition.frameDuration, testCase.frameDuration);
        // The instruction keeps the full size even where the render size was halved, so both
        // numbers are needed to draw a scaled preview.
        EXPECT_EQ(instruction(*movie)->internalrenderSize, testCase.full);
        EXPECT_EQ(movie->layout().has_value(), testCase.imageSize.has_value());
    }
}

// Counts the calls of the observer step by step, which shows both when it is told of a layout and
// when it is not.
TEST_F(MovieCompositorTest, TellsTheObserverOfEveryLayout)
{
    auto movie = compositor(true);
    std::vector<std::optional<Layout>> told;
    std::size_t tracksSeen = 0;
    movie->setLayoutChangesObserver([&](MovieCompositorInterface& from, const std::optional<Layout>& layout) {
        told.push_back(layout);
        // The cast to a reference throws if the observer is handed some other implementation, so a
        // wrong sender cannot pass unnoticed.
        tracksSeen = trackIds(dynamic_cast<MovieCompositor&>(from)).size(); // the composition can be asked for from here
    });
    ASSERT_TRUE(movie->updateComposition(content("main.mov")));
    EXPECT_TRUE(told.empty()); // no snapshot attributes: no layout

    SnapshotAttributes look;
    // The first and third values add to the height and the second and fourth to the width: 64 + 20
    // + 40 = 124 and 16 + 10 + 30 = 56. Four different values make a mix-up of sides show in the
    // sums.
    look.imageAttributes.padding = Padding(10, 20, 30, 40);
    movie->setSnapshotAttributes(look);
    ASSERT_TRUE(movie->updateVideoComposition());
    ASSERT_EQ(told.size(), 1u);
    ASSERT_TRUE(told.front());
    EXPECT_EQ(told.front()->backgroundImageRect, movie->layout()->backgroundImageRect);
    EXPECT_EQ(tracksSeen, 2u);
    // The padding lies around the main video's 64 × 16.
    EXPECT_EQ(told.front()->backgroundImageRect.size, (wren::Size{64 + 20 + 40, 16 + 10 + 30}));
    EXPECT_EQ(instruction(*movie)->internalrenderSize, (MediaSize{124, 56}));

    // Lays out another size with the same padding, 640 + 60 by 480 + 40, and tells the observer
    // although no update took place.
    EXPECT_EQ(movie->computeLayout({640, 480}), (wren::Size{700, 520}));
    EXPECT_EQ(told.size(), 2u);
    // The window frame of stills is never drawn around movie frames: no room is made for it.
    look.drawIntermediate = true;
    movie->setSnapshotAttributes(look);
    EXPECT_EQ(movie->computeLayout({640, 480}), (wren::Size{700, 520}));
    // Told again although the resulting size is the same as before: the observer hears of each
    // layout computed, not only of differences.
    EXPECT_EQ(told.size(), 3u);
    movie->setSnapshotAttributes(std::nullopt);
    // Without snapshot attributes nothing is added to the size. The stored layout is cleared, and
    // the observer is not told of that.
    EXPECT_EQ(movie->computeLayout({640, 480}), (wren::Size{640, 480}));
    EXPECT_EQ(movie->layout(), std::nullopt);
    EXPECT_EQ(told.size(), 3u);
}

// The setter works on its own: the new instruction is in place without a call to
// updateVideoComposition.
TEST_F(MovieCompositorTest, ChangingTheEffectsSwitchInstallsANewInstruction)
{
    auto movie = compositor();
    ASSERT_TRUE(movie->updateComposition(content("main.mov")));
    const auto before = movie->videoComposition();
    const auto tracks = mediaComposition(*movie);

    movie->setApplyEffects(true);
    // Effects are on from the start, so switching them on is no change and the same object stays.
    EXPECT_EQ(movie->videoComposition(), before);

    movie->setApplyEffects(false);
    EXPECT_NE(movie->videoComposition(), before);
    EXPECT_FALSE(instruction(*movie)->applyEffects);
    EXPECT_EQ(*mediaComposition(*movie), *tracks);
    // The video composition handed out before is left as it was.
    const auto* old = CorvaneVideoCompositionInstruction::of(
        std::dynamic_pointer_cast<CompositorVideoComposition>(before)->videoComposition().instructions.front());
    // The earlier instruction is reached through the shared pointer kept from before the switch,
    // which keeps it alive. A renderer still using it must not see its settings change midway.
    EXPECT_TRUE(old->applyEffects);
}

// A player given the video composition it has already draws nothing again: an update that leaves
// the look as it was hands out the same object, and one that changes anything a frame is drawn
// from hands out a new one.
TEST_F(MovieCompositorTest, AnUpdateKeepsTheVideoCompositionUnlessTheLookChanges)
{
    // The look each case starts from. The cases capture it by reference and change copies, so one
    // case cannot alter the start of another.
    SnapshotAttributes look;
    look.imageSize = "w=200,h=100";
    const struct {
        const char* name;
        // Applied between two updates of a fresh compositor, so the second update differs from the
        // first by this change alone.
        std::function<void(MovieCompositor&)> change;
        bool newLook;
    } cases[] = {
        {"the same attributes again", [&](MovieCompositor& movie) { movie.setSnapshotAttributes(look); }, false},
        {"nothing set", [](MovieCompositor&) {}, false},
        {"another size", [&](MovieCompositor& movie) {
             SnapshotAttributes larger = look;
             larger.imageSize = "w=400,h=200";
             movie.setSnapshotAttributes(larger);
         }, true},
        {"another padding", [&](MovieCompositor& movie) {
             SnapshotAttributes padded = look;
             padded.imageAttributes.padding = Padding(12);
             movie.setSnapshotAttributes(padded);
         }, true},
        {"no snapshot attributes", [](MovieCompositor& movie) { movie.setSnapshotAttributes(std::nullopt); }, true},
        {"the camera bubble hidden", [](MovieCompositor& movie) {
             MovieAttributes hidden;
             // The content used below has no camera file, yet this counts as a new look: the movie
             // attributes are compared, not the picture that would come out.
             hidden.showVideoComment = false;
             movie.setMovieAttributes(hidden);
         }, true},
        {"another frame rate", [](MovieCompositor& movie) {
             MovieAttributes faster;
             // One frame in 1/30 s, against the default of 1/60 s.
             faster.frameRate = MediaTime{1, 30};
             movie.setMovieAttributes(faster);
         }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto movie = compositor();
        movie->setSnapshotAttributes(look);
        ASSERT_TRUE(movie->updateComposition(content("main.mov", "comment.m4a")));
        const auto before = movie->videoComposition();
        c.change(*movie);
        ASSERT_TRUE(movie->updateVideoComposition());
        // Compares pointers, since the identity of the object is what tells a player whether to
        // draw again.
        EXPECT_EQ(movie->videoComposition() != before, c.newLook);
    }
}

TEST_F(MovieCompositorTest, ReadsTheInputMetadataAtEveryUpdate)
{
    testing::CapturedLog log(wren::LogLevel::error);
    auto movie = compositor();
    ASSERT_TRUE(movie->updateComposition(content("main.mov", nullptr, nullptr, "metadata.json")));
    const auto metadata = movie->metadata();
    ASSERT_TRUE(metadata);
    // The three entries press the button at 0.1 s and release it at 0.2 s, which makes one click.
    // The last entry, at 0.2 s, also sets the length of the metadata's time range.
    EXPECT_EQ(metadata->clickRanges().size(), 1u);
    EXPECT_TRUE(metadata->mousePath());
    EXPECT_EQ(movie->timeRange(AssetType::metadata), (TimeRange{at(0), at(0.2)}));
    EXPECT_EQ(instruction(*movie)->metadata, metadata);

    ASSERT_TRUE(movie->updateComposition(content("main.mov", nullptr, nullptr, "metadata.json")));
    // A new object for the same file, unlike the tracks, which are kept while their file is the
    // same.
    EXPECT_NE(movie->metadata(), metadata);
    EXPECT_EQ(movie->metadata()->clickRanges().size(), 1u); // analysed once per reading

    // The cast gives the null the same type as the two names; a bare nullptr would leave the list
    // without one common element type.
    for (const char* file : {"broken.json", "missing.json", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(file ? file : "no file");
        // Metadata is optional: when it cannot be parsed, found or is not given at all, the update
        // succeeds and the metadata of the last update is dropped, not kept.
        EXPECT_TRUE(movie->updateComposition(content("main.mov", nullptr, nullptr, file)));
        EXPECT_EQ(movie->metadata(), nullptr);
        EXPECT_EQ(instruction(*movie)->metadata, nullptr);
        EXPECT_EQ(movie->timeRange(AssetType::metadata), TimeRange::zero());
    }
}

// The files opened beforehand, away from the thread that updates, are taken as they were opened:
// the update reads none of them again (here they are gone by then). A file they do not hold is
// opened by the update, and one that could not be opened fails as it would have then.
TEST_F(MovieCompositorTest, TakesTheFilesOpenedBeforehand)
{
    // A folder of copies that this test may delete, leaving the recordings that the other tests
    // share untouched.
    const std::filesystem::path copies = file("opened");
    std::filesystem::create_directories(copies);
    for (const char* name : {"main.mov", "comment.m4a", "camera.mov", "metadata.json"})
        std::filesystem::copy_file(file(name), copies / name, std::filesystem::copy_options::overwrite_existing);
    const auto copy = [&](const char* name) {
        return QUrl::fromLocalFile(QString::fromStdString((copies / name).string()));
    };
    MovieContent recording(copy("main.mov"), copy("comment.m4a"), copy("camera.mov"), copy("metadata.json"));
    recording.id = "RECORDING";
    // Must come before the copies are removed, because this is the last time they are read.
    const auto opened = OpenedMovieAssets::open(recording);
    std::filesystem::remove_all(copies);

    auto movie = compositor();
    // The counter-check: with the files gone a plain update fails, so the success of the next one
    // can only come from what was opened beforehand. It also shows that a failed update leaves the
    // compositor usable.
    EXPECT_FALSE(movie->update(recording)) << "the files are gone";
    ASSERT_EQ(movie->updateWithAssets(recording, opened), true);
    EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1, 2, 3, 4}));
    EXPECT_EQ(movie->totalDuration(), at(1));
    EXPECT_EQ(mediaComposition(*movie)->track(1)->naturalSize(), (MediaSize{64, 16}));
    ASSERT_TRUE(movie->metadata());
    // The same object, so the metadata was handed over and not read a second time.
    EXPECT_EQ(movie->metadata(), opened->metadata());
    EXPECT_EQ(movie->metadata()->clickRanges().size(), 1u);
    // Loaded again with them, after a new trim: the same tracks from the same descriptions.
    movie->setTimeBounds(at(0.5), RationalTime::indefinite());
    // The files have not changed, so without this the update would keep the old tracks and their
    // old cut.
    movie->removeAllTracks();
    ASSERT_EQ(movie->updateWithAssets(recording, opened), true);
    // Asked by asset type, the range is in the composition's time and starts at 0, although the
    // bounds begin at 0.5 s in the recording. The 0.5 s here is what is left of the 1 s movie.
    EXPECT_EQ(movie->timeRange(AssetType::mainVideo), (TimeRange{at(0), at(0.5)}));

    // A comment given since is opened by the update; a main video that could not be opened fails.
    MovieContent withComment = content("main.mov");
    // Opened before the comment's URL is set on the next line, so these assets know nothing of the
    // comment.
    const auto mainOnly = OpenedMovieAssets::open(withComment);
    withComment.audioCommentAssetUrl = url("comment.m4a");
    ASSERT_TRUE(movie->updateWithAssets(withComment, mainOnly));
    EXPECT_EQ(trackIds(*movie), (std::set<TrackId>{1, 2, 3}));
    const MovieContent missing = content("missing.mov", nullptr, nullptr, nullptr, "MISSING");
    auto fresh = compositor();
    // Opening a missing file does not fail by itself; the failure is kept and comes out of the
    // update, with the same error a plain update gives.
    const auto failed = fresh->updateWithAssets(missing, OpenedMovieAssets::open(missing));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), MovieCompositorError::trackNotFound);
}

// Hands back the main video's frame and notes what each request carried.
class NotingCompositor final : public VideoCompositor {
public:
    struct Noted {
        RationalTime time;
        MediaSize renderSize;
        // Borrowed from the request and only compared by address later on. The video composition
        // that owns it has to outlive the notes.
        const CorvaneVideoCompositionInstruction* instruction = nullptr;
        std::optional<int> cameraIndex;
    };

    // The generator makes the compositor itself through a factory, so the test never holds it;
    // sharing the vector is how the notes get back to the test.
    explicit NotingCompositor(std::shared_ptr<std::vector<Noted>> noted) : noted_(std::move(noted)) {}

    void startRequest(std::shared_ptr<CompositionRequest> request) override
    {
        Noted noted{request->compositionTime(), request->renderSize(),
                    CorvaneVideoCompositionInstruction::of(request->instruction()), std::nullopt};
        // The source frame is null once the camera track has ended, and the index is then left
        // empty.
        if (const SharedFrame camera = request->sourceFrame(4)) noted.cameraIndex = indexOf(*camera);
        noted_->push_back(noted);
        // Each request is answered before this method returns, so none is ever pending and there
        // is nothing to cancel below.
        request->finish(request->sourceFrame(1));
    }
    void cancelAllPendingRequests() override {}

private:
    std::shared_ptr<std::vector<Noted>> noted_;
};

// Asks for frames twice, straight from the tracks and through a video composition, with and
// without a trim. Frame 3 of the movie trimmed from 0.2 s must show index 6 + 3 = 9.
TEST_F(MovieCompositorTest, FrameGeneratorsGiveTheFrameOfTheTimeAsked)
{
    const struct {
        const char* name;
        RationalTime start;
        int firstFrame;
    } cases[] = {{"no trim", at(0), 0}, {"trimmed from 0.2 s", at(0.2), 6}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto movie = compositor(true);
        movie->setTimeBounds(testCase.start, at(0.9));
        ASSERT_TRUE(movie->updateComposition(content("main.mov", nullptr, "camera.mov")));
        const auto composition = movie->composition();

        // The tracks as they are.
        auto tracks = composition->makeFrameGenerator(nullptr);
        // The order goes back from 7 to 3 on purpose: a generator has to answer for an earlier
        // time as well, not only read on.
        for (const int frame : {0, 1, 7, 3, 12}) {
            SCOPED_TRACE(frame);
            const auto image = tracks->image(midFrame(frame));
            ASSERT_TRUE(image);
            EXPECT_EQ(indexOf(*image), testCase.firstFrame + frame);
        }

        // Through the compositor's own video composition, with a compositor that notes its requests.
        VideoComposition noting = movie->currentVideoComposition()->videoComposition();
        auto noted = std::make_shared<std::vector<NotingCompositor::Noted>>();
        // Replaces the factory in a copy, so the compositor's own video composition is left alone.
        // The notes are captured by value, which keeps the vector alive as long as the factory.
        noting.customVideoCompositor = [noted] { return std::make_shared<NotingCompositor>(noted); };
        auto drawn = composition->makeFrameGenerator(std::make_shared<CompositorVideoComposition>(noting));
        const int frames[] = {0, 2, 5, 14};
        for (const int frame : frames) {
            const auto image = drawn->image(midFrame(frame));
            ASSERT_TRUE(image);
            EXPECT_EQ(indexOf(*image), testCase.firstFrame + frame);
        }
        // One request for one image: nothing is drawn ahead or twice.
        ASSERT_EQ(noted->size(), std::size(frames));
        for (std::size_t i = 0; i < noted->size(); ++i) {
            const auto& request = (*noted)[i];
            // The index in the recording. Frame 14 is source frame 14 without a trim, where the
            // camera still runs, and 14 + 6 = 20 with it, beyond the camera's 18 frames.
            const int source = testCase.firstFrame + frames[i];
            // The request carries the exact time asked for, in the middle of a frame, and is not
            // rounded to a frame's start.
            EXPECT_EQ(request.time, midFrame(frames[i]));
            EXPECT_EQ(request.instruction, instruction(*movie));
            EXPECT_EQ(request.renderSize, (MediaSize{64, 16}));
            // The camera runs in step with the main video, as long as it lasts (0.6 s).
            EXPECT_EQ(request.cameraIndex, source < 18 ? std::optional(source) : std::nullopt);
        }
        EXPECT_EQ(drawn->image(at(0.95)), std::nullopt); // past the trimmed end
    }
}

// One thread reads the composition over and over while another switches between two contents, and
// the reader may only ever find one of the two finished sets of tracks.
TEST_F(MovieCompositorTest, CopiesNeverShowAHalfBuiltComposition)
{
    auto movie = compositor();
    // Different ids make each switch start over, so every track is taken out and inserted again,
    // which gives the reader the most chances to catch a state in between.
    const MovieContent full = content("main.mov", "comment.m4a", "camera.mov", nullptr, "FULL");
    const MovieContent silent = content("silent.mov", nullptr, nullptr, nullptr, "SILENT");
    ASSERT_TRUE(movie->updateComposition(full));

    std::atomic<bool> done = false;
    // Written by the reader alone and read here only after join, so it needs no lock; the flag is
    // shared while both threads run and is therefore atomic.
    std::set<std::set<TrackId>> seen;
    std::thread reader([&] {
        while (!done) seen.insert(trackIds(*mediaComposition(*movie)));
    });
    // Even rounds take the silent recording and odd ones the full one. The full one is in place at
    // the start, so round 0 already makes a change.
    for (int round = 0; round < 6; ++round) {
        // EXPECT and not ASSERT: an early return would destroy a thread that is still joinable,
        // which ends the whole program.
        EXPECT_TRUE(movie->updateComposition(round % 2 ? full : silent));
        EXPECT_TRUE(movie->updateVideoComposition());
    }
    done = true;
    reader.join();
    for (const auto& tracks : seen)
        EXPECT_TRUE(tracks == (std::set<TrackId>{1, 2, 3, 4}) || tracks == (std::set<TrackId>{1}));
}

// Uses the compositor as an export does, through the factory handed to a snapshot builder, once
// for a GIF and once for a movie.
TEST_F(MovieCompositorTest, SnapshotBuildersPrepareRecordingsWithIt)
{
    const auto made = movieCompositorMaker()(true);
    ASSERT_NE(dynamic_cast<MovieCompositor*>(made.get()), nullptr);
    EXPECT_TRUE(dynamic_cast<MovieCompositor&>(*made).previewMode());

    AnimationAttributes animation;
    animation.frameRate = 10;
    MovieAttributes attributes;
    // 120 / 600 cuts the first 0.2 s away, which leaves the 0.8 s expected of the movie below.
    attributes.startTime = {120, 600};
    const SnapshotBuilder::Services services{.makeCompositor = movieCompositorMaker()};
    SnapshotBuilder gif(SnapshotAttributes{}, animation, attributes, SnapshotFormat::gif, services);
    const auto data = gif.snapshotData(content("main.mov", "comment.m4a", "camera.mov"));
    ASSERT_TRUE(data);
    // A GIF comes back as the path of a finished file, which the test removes itself at the end.
    const auto* path = std::get_if<std::filesystem::path>(&*data);
    ASSERT_NE(path, nullptr);
    EXPECT_GT(std::filesystem::file_size(*path), 0u);
    EXPECT_EQ(gif.progress(), 1.0f);
    std::filesystem::remove(*path);

    SnapshotBuilder mov(SnapshotAttributes{}, animation, attributes, SnapshotFormat::mov, services);
    const auto parameters = mov.snapshotData(content("main.mov", "comment.m4a"));
    ASSERT_TRUE(parameters);
    // A movie is not written here: the builder returns the composition, video composition and mix
    // it is to be made from.
    const auto& block = std::get<SnapshotBuilderMovieParametersBlock>(*parameters);
    EXPECT_EQ(block.composition->duration(), at(0.8));
    EXPECT_TRUE(std::dynamic_pointer_cast<CompositorVideoComposition>(block.videoComposition));
    EXPECT_TRUE(std::dynamic_pointer_cast<CompositorAudioMix>(block.audioMix));
}

// A stored trim that begins past the end of the movie keeps the whole movie: an export composes
// the timed items where the editor shows them, on the whole movie, with the recorded input read
// from its start. The items count from the trim's start at 3 s of the 1 s movie.
TEST_F(MovieCompositorTest, AnExportOfATrimPastTheMoviesEndComposesTheItemsWhereTheyWere)
{
    MovieAttributes attributes;
    // 1800 / 600 is 3 s and 2400 / 600 is 4 s, both past the end of the 1 s movie, so the trim
    // falls back to the whole movie.
    attributes.startTime = {1800, 600};
    attributes.endTime = {2400, 600};
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    // Negative because items count from the trim's start: 3 s − 2.8 s puts the zoom at 0.2 s of
    // the movie. By the same sum the subtitle lies at 3 − 2.5 = 0.5 s and the label at 3 − 2.4 =
    // 0.6 s.
    zoom.startTime = {-1680, 600};
    zoom.duration = {120, 600};
    attributes.effects = {zoom};
    attributes.subtitlesAttributes.subtitles = {{"hi", {-1500, 600}, {60, 600}, {}}};
    SnapshotAttributes look;
    AnnotationAttributes label;
    label.type = AnnotationType::text;
    label.values = {0.5, 0.5};
    label.start = {-1440, 600};
    label.duration = {60, 600};
    look.annotationsAttributes.annotations = {label};
    const SnapshotBuilder::Services services{.makeCompositor = movieCompositorMaker()};
    SnapshotBuilder mov(look, AnimationAttributes{}, attributes, SnapshotFormat::mov, services);

    const auto parameters = mov.snapshotData(content("main.mov"));
    ASSERT_TRUE(parameters);
    const auto& block = std::get<SnapshotBuilderMovieParametersBlock>(*parameters);
    EXPECT_EQ(block.composition->duration(), at(1)) << "the whole movie";
    const auto videoComposition = std::dynamic_pointer_cast<const CompositorVideoComposition>(block.videoComposition);
    ASSERT_TRUE(videoComposition);
    ASSERT_EQ(videoComposition->videoComposition().instructions.size(), 1u);
    const auto* composed = CorvaneVideoCompositionInstruction::of(videoComposition->videoComposition().instructions.front());
    // Checked together before the dereferences below: the payload, its movie attributes and its
    // snapshot attributes may each be absent.
    ASSERT_TRUE(composed && composed->movieAttributes && composed->snapshotAttributes);
    const MovieAttributes& movie = *composed->movieAttributes;
    EXPECT_EQ(movie.startTime.cmTime(), at(0)) << "the input from the movie's start";
    // The start is moved by the dropped trim, −1680 + 1800 = 120. Kept as it was, it would lie
    // before the movie's start, which now counts from 0, and the zoom would never be seen.
    EXPECT_EQ(movie.effects.at(0).startTime.cmTime(), RationalTime(120, 600));
    EXPECT_EQ(movie.subtitlesAttributes.subtitles.at(0).startTime.cmTime(), RationalTime(300, 600));
    EXPECT_EQ(composed->snapshotAttributes->annotationsAttributes.annotations.at(0).start.cmTime(),
              RationalTime(360, 600));
}

} // namespace
} // namespace corvane
