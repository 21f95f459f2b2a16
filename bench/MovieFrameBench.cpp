// One preview frame of a recorded movie through the movie compositor, with every layer on: a
// 1920x1080 screen frame decorated (gradient background, padding, border, shadow), the recorded
// cursor in a click, a zoom effect, the keys pressed, a subtitle on a blurred box and the camera
// bubble of a 640x480 camera frame (face found at once by a fake detector). The frame is laid out
// at 2048x1152 and scaled to the preview's 1280x720, as the editor's player asks for it.
//
// BM_PreviewFrame waits for each frame before asking for the next, as a scrubbing player does;
// BM_PreviewFrames keeps eight requests in flight, as playback and export do. BM_PlainPreviewFrame
// is a frame before the zoom, the keys and the subtitle, where the decoration shows around it. The zoom and the
// bubble cost what the timed effects and VideoCommentImage linked in cost; the stages show where
// the time of a frame goes. process_cpu_ms counts the processor time of every thread.
#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/composition/CompositorFrames.h"
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/composition/CorvaneVideoCompositor.h"
#include "CorvaneCore/composition/SnapshotCompositionLayer.h"
#include "CorvaneCore/composition/effects/FaceDetector.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "bench/BenchImages.h"
#include "bench/QtBenchmarks.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/RasterFrames.h"
#include "tests/core/InputMetadataTesting.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <ctime>
#include <cstdlib>
#include <future>
#include <stdexcept>

namespace {

using namespace corvane;

constexpr MediaSize kLayoutSize{2048, 1152};
constexpr MediaSize kPreviewSize{1280, 720};

class FixedFaceDetector final : public FaceDetector {
public:
    std::optional<ImageRect> firstFace(const GraphicsImage&) const override { return ImageRect{240, 160, 160, 160}; }
};

// The picture as a decoded video frame would come: YUV 4:2:0.
SharedFrame yuvFrame(const QImage& picture)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    ffmpeg::FramePtr frame = makeFrame(AV_PIX_FMT_YUV420P, rgba.width(), rgba.height());
    ffmpeg::ScaleContextPtr convert(sws_getContext(rgba.width(), rgba.height(), AV_PIX_FMT_RGBA, rgba.width(),
                                                   rgba.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                                   nullptr));
    const std::uint8_t* planes[4] = {rgba.constBits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(rgba.bytesPerLine()), 0, 0, 0};
    sws_scale(convert.get(), planes, strides, 0, rgba.height(), frame->data, frame->linesize);
    return shareFrame(frame.release());
}

QImage cameraPicture()
{
    QImage image(640, 480, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(70, 90, 110));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 190, 160));
    painter.drawEllipse(QPointF(320, 220), 90, 115);
    return image;
}

// Ten seconds of input: the mouse crossing the screen, a click at 4 s, command-S at 4.5 s.
std::shared_ptr<Metadata> recordedInput()
{
    Json entries = Json::array();
    for (int i = 0; i <= 600; ++i) {
        const double seconds = i / 60.0;
        const bool down = seconds >= 4 && seconds < 4.2;
        const bool key = seconds >= 4.5 && seconds < 4.6;
        testing::EntrySpec entry = testing::entry(seconds).withLocation({200 + i * 2.5, 300.0 + i}).withButtons(down ? 1 : 0);
        if (key) entry.withKey(1, 1, "s");
        entries.push_back(testing::entryRecord(entry, {"arrow", {16, 16}, 2}));
    }
    const Json cursors{{"arrow", testing::cursorRecord(bench::arrowCursorPicture(), 1, 1)}};
    auto metadata = Metadata::import(Json{{"cursors", cursors}, {"entries", entries}}.dump());
    if (!metadata) throw std::runtime_error("metadata does not decode");
    metadata->buildMousePath();
    metadata->computeHotKeyRanges();
    return metadata;
}

EffectAttributes zoom()
{
    EffectAttributes effect;
    effect.effectName = "zoom";
    effect.startTime = MediaTime{3, 1};
    effect.duration = MediaTime{3, 1};
    effect.enterDuration = MediaTime{1, 2};
    effect.exitDuration = MediaTime{1, 2};
    effect.rectValues = {wren::Rect(0.25, 0.25, 0.5, 0.5)};
    return effect;
}

std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction()
{
    auto made = std::make_shared<CorvaneVideoCompositionInstruction>();
    made->mainVideoTrackId = 1;
    made->videoCommentTrackId = 4;
    made->metadata = recordedInput();
    made->internalrenderSize = kLayoutSize;

    SnapshotAttributes look;
    look.drawBackground = true;
    look.backgroundAttributes.type = BackgroundAttributes::BackgroundType::gradient;
    const auto gradient = BuiltInGradientAttributes::lookup("axial_luminous-dusk");
    if (!gradient) throw std::runtime_error("no built-in gradient axial_luminous-dusk");
    look.backgroundAttributes.gradientAttributes = *gradient;
    look.imageAttributes.padding = Padding(36, 64, 36, 64); // 1920x1080 in 2048x1152
    look.imageAttributes.borderAttributes = BorderAttributes(Color::hex("#FFFFFF"), 4, 16);
    look.imageAttributes.drawShadow = true;
    look.imageAttributes.shadowAttributes.color = Color::hex("#000000B0");
    look.imageAttributes.shadowAttributes.blur = 24;
    made->snapshotAttributes = look;

    MovieAttributes movie;
    movie.effects = {zoom()};
    movie.cursorAttributes.size = {48, 48};
    movie.showVideoComment = true;
    movie.hotKeyAttributes.showHotKey = true;
    movie.hotKeyAttributes.scale = 0.05;
    movie.hasSubstitles = true;
    SubtitleAttributes subtitle;
    subtitle.text = "Save the file before the build";
    subtitle.startTime = MediaTime{3, 1};
    subtitle.duration = MediaTime{3, 1};
    movie.subtitlesAttributes.subtitles = {subtitle};
    movie.subtitlesAttributes.backgroundType = SubtitlesAttributes::BackgroundType::blur;
    made->movieAttributes = movie;
    return made;
}

struct Scene {
    std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction = ::instruction();
    std::map<TrackId, SharedFrame> frames{{1, yuvFrame(bench::makeScreenshot().scaled(1920, 1080))},
                                          {4, yuvFrame(cameraPicture())}};
    // In the click, with the keys and the subtitle shown and the zoom running.
    RationalTime time{4 * 600 + 60, 600};

    std::future<CompositionResult> start(VideoCompositor& compositor, MediaSize size = kPreviewSize) const
    {
        auto answer = std::make_shared<std::promise<CompositionResult>>();
        auto future = answer->get_future();
        compositor.startRequest(std::make_shared<CompositionRequest>(
            time, size, CorvaneVideoCompositionInstruction::install(instruction), frames,
            [answer](const CompositionResult& result) { answer->set_value(result); }));
        return future;
    }
};

const Scene& scene()
{
    static const Scene made;
    return made;
}

void checkComposed(const CompositionResult& result)
{
    if (result.status != CompositionResult::Status::composed) throw std::runtime_error("frame not composed");
}

// The processor time of every thread of the process per iteration: steadier than the wall time
// on a machine shared with other work.
class ProcessTime {
public:
    explicit ProcessTime(benchmark::State& state) : state_(state) {}
    ~ProcessTime()
    {
        const double seconds = double(std::clock() - start_) / CLOCKS_PER_SEC;
        state_.counters["process_cpu_ms"] = 1000 * seconds / static_cast<double>(state_.iterations());
    }

private:
    benchmark::State& state_;
    std::clock_t start_ = std::clock();
};

void BM_PreviewFrame(benchmark::State& state)
{
    CorvaneVideoCompositor compositor(std::make_shared<FixedFaceDetector>());
    checkComposed(scene().start(compositor).get());
    const ProcessTime time(state);
    for (auto _ : state) benchmark::DoNotOptimize(scene().start(compositor).get());
}

void BM_PlainPreviewFrame(benchmark::State& state)
{
    Scene plain;
    plain.time = RationalTime{600, 600};
    CorvaneVideoCompositor compositor(std::make_shared<FixedFaceDetector>());
    checkComposed(plain.start(compositor).get());
    const ProcessTime time(state);
    for (auto _ : state) benchmark::DoNotOptimize(plain.start(compositor).get());
}

void BM_PreviewFrames(benchmark::State& state)
{
    CorvaneVideoCompositor compositor(std::make_shared<FixedFaceDetector>());
    checkComposed(scene().start(compositor).get());
    constexpr int inFlight = 8;
    const ProcessTime time(state);
    for (auto _ : state) {
        std::vector<std::future<CompositionResult>> frames;
        for (int i = 0; i < inFlight; ++i) frames.push_back(scene().start(compositor));
        for (auto& frame : frames) benchmark::DoNotOptimize(frame.get());
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}

// The same frame at the layout size, as the export draws it: no final scaling.
void BM_FullSizeFrame(benchmark::State& state)
{
    CorvaneVideoCompositor compositor(std::make_shared<FixedFaceDetector>());
    checkComposed(scene().start(compositor, kLayoutSize).get());
    const ProcessTime time(state);
    for (auto _ : state) benchmark::DoNotOptimize(scene().start(compositor, kLayoutSize).get());
}

// The stages of the frame on their own.
void BM_Stage_SourceFrame(benchmark::State& state)
{
    const SharedFrame frame = scene().frames.at(1);
    for (auto _ : state) benchmark::DoNotOptimize(frameImage(*frame));
}

// The decoration of the frame, kept between frames as the compositor keeps it, and of a first
// frame, made whole.
void decorate(benchmark::State& state, SnapshotBackdropCache* cache)
{
    const GraphicsImage frame = *frameImage(*scene().frames.at(1));
    const auto request = std::make_shared<CompositionRequest>(
        scene().time, kPreviewSize, CorvaneVideoCompositionInstruction::install(scene().instruction),
        std::map<TrackId, SharedFrame>{}, nullptr);
    const ProcessTime time(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(SnapshotCompositionLayer(request, false, std::nullopt, frame, cache).image().render());
}

void BM_Stage_Decoration(benchmark::State& state)
{
    SnapshotBackdropCache cache;
    decorate(state, &cache);
}

void BM_Stage_FirstDecoration(benchmark::State& state) { decorate(state, nullptr); }

// The laid-out frame, already rendered, scaled into the preview's frame.
void BM_Stage_FinalScale(benchmark::State& state)
{
    Raster pixels(PixelRect{0, 0, 2048, 1152});
    pixels.fill(Rgba8{40, 80, 120, 255});
    const GraphicsImage laidOut = GraphicsImage::fromRaster(std::move(pixels));
    const ffmpeg::FramePtr frame = makeOutputFrame(kPreviewSize);
    for (auto _ : state) renderScaled(laidOut, kLayoutSize, kPreviewSize, *frame);
}

BENCHMARK(BM_FullSizeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_SourceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_Decoration)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_FirstDecoration)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_FinalScale)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPreviewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    return corvane::bench::runQtBenchmarks(argc, argv);
}
