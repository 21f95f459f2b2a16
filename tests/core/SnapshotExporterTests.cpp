#include "CorvaneCore/composition/ExportDestination.h"
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "CorvaneCore/composition/MovieExportSettings.h"
#include "CorvaneCore/composition/SnapshotExporter.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/core/ExporterTestSupport.h"
#include "tests/core/SnapshotBuildFakes.h"
#include "tests/platform/ExportFixtures.h"
#include "tests/platform/MediaDecoding.h"
#include "tests/platform/SyntheticSamples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <limits>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::CapturedLog;
using testing::FakeStillRenderer;
using testing::ThreadedCompositor;
using wren::FileError;

const QString exporterCode = QStringLiteral("print(1)");
constexpr double exporterNan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The job's own error of a report; none for no error or a file error.
std::optional<SnapshotExporterError> jobError(const std::optional<SnapshotExportFailure>& failure)
{
    if (!failure || !std::holds_alternative<SnapshotExporterError>(*failure)) return std::nullopt;
    return std::get<SnapshotExporterError>(*failure);
}

TEST(MovieExportSettingsTest, PresetOfTheChosenSize)
{
    const std::pair<wren::Size, ExportPreset> cases[] = {
        {{1280, 720}, ExportPreset::preset1280x720},
        {{1920, 1080}, ExportPreset::preset1920x1080},
        {{1280, 721}, ExportPreset::highestQuality},
        {{720, 1280}, ExportPreset::highestQuality},
        {{1080, 1920}, ExportPreset::highestQuality},
        {{0, 0}, ExportPreset::highestQuality}, // "Auto"
    };
    for (const auto& [size, preset] : cases) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        EXPECT_EQ(exportSessionPreset(size), preset);
    }
}

// 5 megabits a second at 720 lines and 30 frames a second, in whole megabits; nothing where the
// figures make no sense.
TEST(MovieExportSettingsTest, EstimatedMPEG4FileLength)
{
    const struct {
        double duration, frameRate;
        MediaSize render;
        std::optional<std::int64_t> length;
    } cases[] = {
        {10, 30, {1280, 720}, 6'250'000},
        {10, 60, {1280, 720}, 9'375'000},
        {10, 30, {1920, 1080}, 14'000'000}, // 112.5 megabits, truncated
        {10, 120, {1920, 1080}, 31'625'000},
        {10, 30, {720, 1280}, 6'250'000},   // the shorter side counts
        {10, 15, {1280, 720}, 4'125'000},   // 33.33 megabits
        {0.1, 30, {64, 16}, 0},
        {0, 30, {1280, 720}, 0},
        {exporterNan, 30, {1280, 720}, std::nullopt},
        {infinity, 30, {1280, 720}, std::nullopt},
        {10, infinity, {1280, 720}, std::nullopt}, // a zero frame duration
        {10, 0, {1280, 720}, std::nullopt},
        {10, -30, {1280, 720}, std::nullopt},
        {-1, 30, {1280, 720}, std::nullopt},
        {10, 30, {exporterNan, 720}, std::nullopt},
        {1e15, 30, {1e6, 1e6}, std::nullopt}, // beyond 64 bits
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.duration) + " s at " + std::to_string(testCase.frameRate));
        EXPECT_EQ(estimatedMPEG4FileLength(testCase.duration, testCase.frameRate, testCase.render), testCase.length);
    }

    EXPECT_EQ(videoBitRateTarget(6'250'000, 10), 5'000'000);
    EXPECT_EQ(videoBitRateTarget(std::nullopt, 10), std::nullopt);
    EXPECT_EQ(videoBitRateTarget(0, 10), std::nullopt);
    EXPECT_EQ(videoBitRateTarget(6'250'000, 0), std::nullopt);
    EXPECT_EQ(videoBitRateTarget(6'250'000, exporterNan), std::nullopt);
}

// A failed write or move leaves the file at the destination as it was.
TEST(ExportDestinationTest, AFailureLeavesTheOldFileWhole)
{
    wren::test::TemporaryFolder folder;
    const auto destination = folder / "old.gif";
    std::ofstream(destination) << "old";
    {
        testing::FileSizeLimit full(2);
        const auto written = writeAtomically(QByteArray(100, 'x'), destination);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, FileError::Code::cannotWrite);
        EXPECT_EQ(written.error().path, destination);
    }
    EXPECT_EQ(testing::fileText(destination), "old");

    const auto moved = moveReplacing(folder / "vanished" / "movie.mov", destination);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().code, FileError::Code::cannotMove);
    EXPECT_EQ(testing::fileText(destination), "old");

    ASSERT_TRUE(writeAtomically(QByteArray("new"), destination));
    EXPECT_EQ(testing::fileText(destination), "new");
}

// A movie compositor that prepares a recording of the export fixtures: the index movie with its
// tone, drawn by a compositor of the test. `onComposition` runs when the builder takes the
// composition, after its last look at its cancel flag.
class RecordingCompositor final : public testing::ExportCompositorFake {
public:
    struct Recording {
        std::shared_ptr<const MediaComposition> composition;
        std::optional<VideoComposition> videoComposition;
        std::optional<AudioMix> audioMix;
        std::function<void()> onComposition;
    };

    explicit RecordingCompositor(const Recording& recording) : recording_(recording) {}

    void setSnapshotAttributes(std::optional<SnapshotAttributes>) override {}
    void setMovieAttributes(std::optional<MovieAttributes>) override {}
    void updateTimeBounds() override {}
    std::expected<bool, MovieCompositorError> update(const MovieContent&) override { return true; }
    std::expected<void, MovieCompositorError> updateVideoComposition() override { return {}; }
    std::shared_ptr<const MovieComposition> composition() const override
    {
        if (recording_.onComposition) recording_.onComposition();
        return std::make_shared<CompositorComposition>(recording_.composition);
    }
    std::shared_ptr<MovieVideoComposition> videoComposition() const override
    {
        if (!recording_.videoComposition) return nullptr;
        return std::make_shared<CompositorVideoComposition>(*recording_.videoComposition);
    }
    std::shared_ptr<MovieAudioMix> audioMix() const override
    {
        if (!recording_.audioMix) return nullptr;
        return std::make_shared<CompositorAudioMix>(*recording_.audioMix);
    }

private:
    const Recording& recording_;
};

class SnapshotExporterTest : public testing::TemporaryFolderTest {
protected:
    // What a job reported, once.
    struct Report {
        std::promise<std::optional<SnapshotExportFailure>> promise;
        std::future<std::optional<SnapshotExportFailure>> future = promise.get_future();
        std::atomic<int> count = 0;
        std::thread::id thread;

        SnapshotExporter::CompletionHandler handler()
        {
            return [this](SnapshotExporter&, std::optional<SnapshotExportFailure> error) {
                thread = std::this_thread::get_id();
                if (++count == 1) promise.set_value(std::move(error));
            };
        }
        std::optional<SnapshotExportFailure> wait()
        {
            EXPECT_EQ(future.wait_for(60s), std::future_status::ready);
            std::this_thread::sleep_for(10ms);
            EXPECT_EQ(count, 1);
            return future.get();
        }
    };

    std::unique_ptr<SnapshotExporter> job(SnapshotContent content, SnapshotFormat format, wren::Size size = {})
    {
        AnimationAttributes animation;
        animation.duration = 1;
        animation.frameRate = 10;
        SnapshotBuilderServices services{renderer, [this](bool) -> std::unique_ptr<MovieCompositorInterface> {
                                             return std::make_unique<RecordingCompositor>(recording);
                                         }};
        return std::make_unique<SnapshotExporter>(std::move(content), SnapshotAttributes{}, animation, MovieAttributes{},
                                                  format, size, services);
    }

    // The index movie with its tone, drawn by `compositor` (the tracks as they are without one).
    void record(std::shared_ptr<ThreadedCompositor> compositor, std::optional<AudioMix> mix = std::nullopt)
    {
        recording.composition = testing::recordingComposition(testing::exportSources(), true);
        recording.videoComposition.reset();
        if (compositor) recording.videoComposition = testing::drawnBy(std::move(compositor));
        recording.audioMix = std::move(mix);
    }

    std::filesystem::path oldFile(const std::string& name)
    {
        const auto path = destinations_ / name;
        std::ofstream(path) << "old";
        return path;
    }

    wren::test::TemporaryFolder destinations_;
    std::shared_ptr<FakeStillRenderer> renderer = std::make_shared<FakeStillRenderer>();
    RecordingCompositor::Recording recording;
    CapturedLog log;
};

TEST_F(SnapshotExporterTest, JobsAreEqualByTheirIds)
{
    const auto first = job(exporterCode, SnapshotFormat::gif);
    const auto second = job(exporterCode, SnapshotFormat::gif);
    EXPECT_EQ(*first, *first);
    EXPECT_TRUE(first->hasSameId(*first));
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(first->hasSameId(*second));
    EXPECT_EQ(first->id().size(), 36u);
    EXPECT_EQ(std::hash<SnapshotExporter>{}(*first), std::hash<std::string>{}(first->id()));
    EXPECT_FALSE(first->builder());
    EXPECT_FALSE(first->exportSession());
}

// Data made in memory is written over the file at the destination; a file made by the builder is
// moved over it. Either way the report comes before export returns, on its thread, and no
// temporary file is left.
TEST_F(SnapshotExporterTest, FinishedResultsReplaceTheDestination)
{
    const struct {
        const char* name;
        SnapshotFormat format;
        std::string_view magic;
    } cases[] = {
        {"data.gif", SnapshotFormat::gif, "GIF89a"},
        {"file.mov", SnapshotFormat::mov, "ftypqt"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto destination = oldFile(testCase.name);
        auto exporter = job(exporterCode, testCase.format);
        EXPECT_EQ(exporter->progress(), 0.0f);
        Report report;
        exporter->exportTo(destination, report.handler());
        ASSERT_EQ(report.count, 1);
        EXPECT_EQ(report.thread, std::this_thread::get_id());
        EXPECT_FALSE(report.wait());
        EXPECT_NE(testing::fileText(destination).find(testCase.magic), std::string::npos);
        EXPECT_EQ(exporter->progress(), 1.0f);
        EXPECT_TRUE(exporter->builder());
        EXPECT_FALSE(exporter->exportSession());
        EXPECT_EQ(leftovers(), 0u);
    }
    EXPECT_TRUE(log.errors().empty());
}

// A data result that cannot be written reports the file error, logs it and leaves the old file;
// a builder that gives nothing fails the export (a png export has no export data); no renderer
// of frames, no progress.
TEST_F(SnapshotExporterTest, FailuresOfTheResultAndOfTheBuilder)
{
    const auto destination = oldFile("data.gif");
    {
        auto exporter = job(exporterCode, SnapshotFormat::gif);
        testing::FileSizeLimit full(2);
        Report report;
        exporter->exportTo(destination, report.handler());
        const auto error = report.wait();
        ASSERT_TRUE(error);
        ASSERT_TRUE(std::holds_alternative<FileError>(*error));
        EXPECT_EQ(std::get<FileError>(*error).code, FileError::Code::cannotWrite);
    }
    EXPECT_EQ(testing::fileText(destination), "old");
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors()[0].starts_with("export(to:completionHandler:):136 error : "));
    EXPECT_EQ(leftovers(), 0u);

    for (const auto& [content, format] : {std::pair{SnapshotContent(exporterCode), SnapshotFormat::png},
                                          std::pair{SnapshotContent(), SnapshotFormat::gif}}) {
        auto exporter = job(content, format);
        Report report;
        exporter->exportTo(destination, report.handler());
        EXPECT_EQ(jobError(report.wait()), SnapshotExporterError::exportFailed);
        EXPECT_EQ(exporter->progress(), 0.0f);
    }
    EXPECT_EQ(testing::fileText(destination), "old");
}

// A cancel while the builder renders frames stops it: cancelled, nothing written or left over.
TEST_F(SnapshotExporterTest, CancelWhileBuildingEndsCancelled)
{
    for (const auto format : {SnapshotFormat::gif, SnapshotFormat::mov}) {
        SCOPED_TRACE(fileExtension(format));
        const auto destination = oldFile("cancelled");
        renderer = std::make_shared<FakeStillRenderer>();
        auto exporter = job(exporterCode, format);
        renderer->onRender = [&](int index) {
            if (index == 3) exporter->cancelExport();
        };
        Report report;
        exporter->exportTo(destination, report.handler());
        EXPECT_EQ(jobError(report.wait()), SnapshotExporterError::exportCancelled);
        EXPECT_TRUE(exporter->builder()->cancelled());
        EXPECT_EQ(testing::fileText(destination), "old");
        EXPECT_EQ(leftovers(), 0u);
    }
}

// A recording becomes a movie through the export session: QuickTime or MPEG-4 with the header
// first, every frame in order and the audio, moved over the destination once the session ends;
// the report comes from the session's thread.
TEST_F(SnapshotExporterTest, RecordingsAreExportedThroughASession)
{
    for (const auto format : {SnapshotFormat::mov, SnapshotFormat::mp4}) {
        SCOPED_TRACE(fileExtension(format));
        record(std::make_shared<ThreadedCompositor>());
        const auto destination = oldFile(std::string("movie.") + std::string(fileExtension(format)));
        auto exporter = job(MovieContent(), format);
        Report report;
        exporter->exportTo(destination, report.handler());
        ASSERT_TRUE(exporter->exportSession());
        EXPECT_FALSE(report.wait());
        EXPECT_NE(report.thread, std::this_thread::get_id());
        EXPECT_EQ(exporter->progress(), 1.0f);
        EXPECT_EQ(exporter->exportSession()->outputFileType(),
                  format == SnapshotFormat::mp4 ? MovieContainer::mpeg4 : MovieContainer::quickTime);
        EXPECT_TRUE(exporter->exportSession()->shouldOptimizeForNetworkUse());

        const auto bytes = testing::readBytes(destination);
        EXPECT_EQ(testing::majorBrand(bytes), format == SnapshotFormat::mp4 ? "isom" : "qt  ");
        ASSERT_TRUE(testing::topLevelAtom(bytes, "moov") && testing::topLevelAtom(bytes, "mdat"));
        EXPECT_LT(*testing::topLevelAtom(bytes, "moov"), *testing::topLevelAtom(bytes, "mdat"));
        const auto media = testing::decodeMedia(destination);
        ASSERT_TRUE(media);
        ASSERT_EQ(media->frames.size(), std::size_t(testing::movieFrames));
        for (const int i : {0, 1, 14, 29})
            EXPECT_EQ(testing::indexOf(media->frames[std::size_t(i)].rgba.data(), testing::indexFrameWidth * 4), i);
        const auto audio = testing::decodeAudio(destination);
        ASSERT_TRUE(audio);
        EXPECT_GT(testing::rms(audio->samples, 4800, 43200), 0.05);
        EXPECT_EQ(leftovers(), 0u);
    }
    EXPECT_TRUE(log.errors().empty());
}

// The chosen size picks the preset; an MPEG-4 movie aims at the estimated length, a QuickTime
// movie and one without a video composition at constant quality.
TEST_F(SnapshotExporterTest, SessionSettingsFollowTheSizeAndFormat)
{
    const struct {
        SnapshotFormat format;
        wren::Size size;
        std::optional<MediaSize> render; // of the video composition, when there is one
        ExportPreset preset;
        std::int64_t bitRate;
    } cases[] = {
        {SnapshotFormat::mp4, {1280, 720}, MediaSize{1280, 720}, ExportPreset::preset1280x720, 5'000'000},
        {SnapshotFormat::mov, {1920, 1080}, MediaSize{64, 16}, ExportPreset::preset1920x1080, 0},
        {SnapshotFormat::mp4, {0, 0}, std::nullopt, ExportPreset::highestQuality, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(int(testCase.preset));
        record(nullptr);
        if (testCase.render) {
            recording.videoComposition = testing::drawnBy(
                std::make_shared<ThreadedCompositor>(ThreadedCompositor::Picture::flat), 1, *testCase.render);
        }
        auto exporter = job(MovieContent(), testCase.format, testCase.size);
        Report report;
        exporter->exportTo(destinations_ / "movie", report.handler());
        EXPECT_FALSE(report.wait());
        EXPECT_EQ(exporter->exportSession()->presetName(), testCase.preset);
        EXPECT_EQ(exporter->exportSession()->videoBitRate(), testCase.bitRate);
    }
    EXPECT_EQ(testing::probe(destinations_ / "movie").at("width"), "64");
}

// A cancel during the session's export, or one that comes after the builder finished and before
// the session started, ends cancelled; a frame the compositor fails ends failed, with the
// session's error in the log. The old file stays and nothing is left over. Progress is read
// meanwhile from another thread.
TEST_F(SnapshotExporterTest, CancelledAndFailedMovieExports)
{
    const auto destination = oldFile("movie.mov");
    {
        auto compositor = std::make_shared<ThreadedCompositor>();
        compositor->holdFrom = 10;
        record(compositor);
        auto exporter = job(MovieContent(), SnapshotFormat::mov);
        std::atomic<bool> polling = true;
        std::thread poller([&] {
            while (polling) {
                EXPECT_GE(exporter->progress(), 0.0f);
                std::this_thread::sleep_for(1ms);
            }
        });
        Report report;
        exporter->exportTo(destination, report.handler());
        for (int wait = 0; wait < 2000 && exporter->progress() == 0.0f; ++wait) std::this_thread::sleep_for(5ms);
        EXPECT_GT(exporter->progress(), 0.0f);
        exporter->cancelExport();
        EXPECT_EQ(jobError(report.wait()), SnapshotExporterError::exportCancelled);
        polling = false;
        poller.join();
    }
    {
        record(std::make_shared<ThreadedCompositor>());
        auto exporter = job(MovieContent(), SnapshotFormat::mp4);
        recording.onComposition = [&] { exporter->cancelExport(); };
        Report report;
        exporter->exportTo(destination, report.handler());
        EXPECT_EQ(jobError(report.wait()), SnapshotExporterError::exportCancelled);
        EXPECT_EQ(exporter->exportSession()->status(), ExportSession::Status::cancelled);
        recording.onComposition = nullptr;
    }
    {
        auto compositor = std::make_shared<ThreadedCompositor>();
        compositor->failAt = 5;
        record(compositor);
        auto exporter = job(MovieContent(), SnapshotFormat::mov);
        Report report;
        exporter->exportTo(destination, report.handler());
        EXPECT_EQ(jobError(report.wait()), SnapshotExporterError::exportFailed);
    }
    EXPECT_EQ(testing::fileText(destination), "old");
    EXPECT_EQ(leftovers(), 0u);
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u) << "only the failure is logged";
    EXPECT_TRUE(errors[0].starts_with("export(to:completionHandler:)")) << errors[0];
}

// A recording's GIF or movie whose temporary file meets a full disk (a file size limit here)
// fails with the system's reason for the destination, so that the user is told why; the old
// file stays and nothing is left over.
TEST_F(SnapshotExporterTest, AWriteTheSystemRefusesIsReportedWithItsReason)
{
    for (const auto format : {SnapshotFormat::gif, SnapshotFormat::mov}) {
        SCOPED_TRACE(int(format));
        const auto destination = oldFile("recording");
        record(std::make_shared<ThreadedCompositor>());
        auto exporter = job(MovieContent(), format);
        Report report;
        std::optional<SnapshotExportFailure> error;
        {
            const testing::FileSizeLimit fullDisk(256);
            exporter->exportTo(destination, report.handler());
            error = report.wait();
        }
        ASSERT_TRUE(error && std::holds_alternative<FileError>(*error));
        const auto& refused = std::get<FileError>(*error);
        EXPECT_EQ(refused.code, FileError::Code::cannotWrite);
        EXPECT_EQ(refused.path, destination);
        EXPECT_TRUE(refused.cause == std::errc::file_too_large) << refused.cause.message();
        EXPECT_EQ(testing::fileText(destination), "old");
        EXPECT_EQ(leftovers(), 0u);
    }
}

// A finished file or movie that cannot be moved to the destination fails the export, logged
// with the line of its step, and its temporary file goes.
TEST_F(SnapshotExporterTest, ResultsThatCannotBeMovedFail)
{
    const auto nowhere = destinations_ / "missing folder" / "result.mov";
    {
        auto exporter = job(exporterCode, SnapshotFormat::mov);
        Report report;
        exporter->exportTo(nowhere, report.handler());
        const auto error = report.wait();
        ASSERT_TRUE(error && std::holds_alternative<FileError>(*error));
        EXPECT_EQ(std::get<FileError>(*error).code, FileError::Code::cannotMove);
    }
    {
        record(std::make_shared<ThreadedCompositor>());
        auto exporter = job(MovieContent(), SnapshotFormat::mov);
        Report report;
        exporter->exportTo(nowhere, report.handler());
        const auto error = report.wait();
        ASSERT_TRUE(error && std::holds_alternative<FileError>(*error));
        EXPECT_EQ(std::get<FileError>(*error).code, FileError::Code::cannotMove);
        EXPECT_TRUE(std::get<FileError>(*error).cause == std::errc::no_such_file_or_directory);
    }
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].starts_with("export(to:completionHandler:):136 error : ")) << errors[0];
    EXPECT_TRUE(errors[1].starts_with("export(to:completionHandler:):122 error : ")) << errors[1];
    EXPECT_EQ(leftovers(), 0u);
}

// A job dropped while its movie exports stops the export and reports before it goes.
TEST_F(SnapshotExporterTest, ADroppedJobCancelsItsExport)
{
    auto compositor = std::make_shared<ThreadedCompositor>();
    compositor->holdFrom = 5;
    record(compositor);
    auto exporter = job(MovieContent(), SnapshotFormat::mov);
    Report report;
    exporter->exportTo(destinations_ / "dropped.mov", report.handler());
    exporter.reset();
    ASSERT_EQ(report.count, 1);
    EXPECT_EQ(jobError(report.wait()), SnapshotExporterError::exportCancelled);
    EXPECT_FALSE(std::filesystem::exists(destinations_ / "dropped.mov"));
    EXPECT_EQ(leftovers(), 0u);
}

} // namespace
} // namespace corvane
