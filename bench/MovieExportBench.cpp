// A 10-second 1920x1080 30 fps recording exported to MP4 with its effects, beside an `ffmpeg`
// filter graph doing comparable work on the same inputs, in the same run.
//
// Inputs, made once per run with the `ffmpeg` program in a temporary folder: those of
// MovieExportInputs.h (the screen, the camera and the recorded input).
//
// Ours: the export job as the application runs it, SnapshotExporter with a MovieContent, to MP4 at
// 1920x1080. The movie compositor lays the screen out with the built-in default look (gradient
// background, padding, rounded corners; its window frame left out) plus a shadow, zooms 2x into
// the middle of the screen from 3 s to 7 s (kept in the screen's place), draws the recorded
// cursor (with its click), the camera bubble (a circle around the detected face, with a border)
// and the key caps of command-S; the export session draws each frame, scales it to the output,
// encodes it with libx264 and the audio (the tone) with AAC, into MP4 with the header first. The
// time runs from exportTo() to the completion: preparing the composition, decoding, composing,
// encoding and writing.
//
// ffmpeg: one command over the same inputs: zoompan (crop+scale, the same zoom curve) of the
// screen onto the content's place, overlaid on a gradient background of the same canvas (drawn
// at half size and scaled up); the cursor PNG overlaid along the same path (the zoom applied to
// it); the camera cropped around the face, scaled to the bubble and masked round (alphamerge of
// a circle PNG); a key-cap PNG overlaid while the caps show; libx264 with our preset and
// bit-rate target, yuv420p tagged BT.601, AAC at 128 kb/s, MP4 with +faststart. Differences: ffmpeg has no face detection (the
// crop is fixed), no shadow, no rounded corners or antialiased border, no click animation of the
// cursor and no animation of the caps; its pictures are premade PNGs while ours draws them; it
// composes in YUV at the output size where we compose in RGBA at the render size and scale once.
//
// The figures: corvane_s and ffmpeg_s (wall time of a whole export; ffmpeg's as its child
// process's), realtime_factor (movie seconds per second of our wall time), ffmpeg's own, the ratio
// of the two times, and the processor time of each. The manual time is ours. Set
// CORVANE_BENCH_OUTPUT to a folder to keep both movies of the last iteration there, and
// CORVANE_BENCH_FFMPEG_LOG to a file to keep ffmpeg's messages. `--export-once out.mp4` runs one
// export of ours alone, for a profiler.
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "CorvaneCore/composition/MovieCompositor.h"
#include "CorvaneCore/composition/MovieExportSettings.h"
#include "CorvaneCore/composition/SnapshotExporter.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "bench/BenchImages.h"
#include "bench/MovieExportInputs.h"
#include "bench/ProcessRun.h"
#include "bench/QtBenchmarks.h"
#include "platform/media/ExportPreset.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;
using namespace corvane::bench::movie_export;
using bench::ProcessRun;

// A circle of white on black: ffmpeg's mask of the camera bubble.
QImage circleMask(int side)
{
    QImage mask(side, side, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(0, 0, side, side));
    return mask;
}

// ffmpeg's key caps: two rounded keys, "⌘" and "S".
QImage keyCaps(int height)
{
    QImage caps(2 * height + height / 4, height, QImage::Format_RGBA8888_Premultiplied);
    caps.fill(Qt::transparent);
    QPainter painter(&caps);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(height / 2);
    painter.setFont(font);
    const QString labels[] = {QStringLiteral("\u2318"), QStringLiteral("S")};
    for (int index = 0; index < 2; ++index) {
        const QRectF key(index * (height + height / 4), 0, height, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 30, 220));
        painter.drawRoundedRect(key, height / 6.0, height / 6.0);
        painter.setPen(Qt::white);
        painter.drawText(key, Qt::AlignCenter, labels[index]);
    }
    return caps;
}

// What the export makes of the recording: the render size and layout, and the bit rate it aims at.
struct ExportGeometry {
    MediaSize renderSize;
    Layout layout;
    std::int64_t bitRate = 0;
};

ExportGeometry exportGeometry()
{
    MovieCompositor compositor(false);
    compositor.setSnapshotAttributes(look());
    compositor.setMovieAttributes(movie());
    compositor.updateTimeBounds();
    if (!compositor.update(inputs().content()) || !compositor.layout())
        throw std::runtime_error("the recording does not compose");
    ExportGeometry geometry;
    geometry.renderSize = compositor.currentVideoComposition()->videoComposition().renderSize;
    geometry.layout = *compositor.layout();
    const double duration = compositor.duration().seconds();
    geometry.bitRate = videoBitRateTarget(estimatedMPEG4FileLength(duration, kRate, geometry.renderSize), duration)
                           .value_or(0);
    return geometry;
}

// ffmpeg's command for the same movie, at the output size our export chooses.
std::vector<std::string> ffmpegCommand(const ExportGeometry& geometry, const std::string& output)
{
    const QSize out = exportVideoSize(ExportPreset::preset1920x1080, geometry.renderSize);
    const double scale = double(out.width()) / geometry.renderSize.width;
    const Layout& layout = geometry.layout;
    auto even = [](double value) { return 2 * int(std::lround(value / 2)); };
    // The layout's origin is at the bottom left; ffmpeg's at the top left.
    const wren::Rect content = layout.contentRect;
    const int contentX = even(content.origin.x * scale);
    const int contentY = even((geometry.renderSize.height - content.origin.y - content.size.height) * scale);
    const int contentW = even(content.size.width * scale), contentH = even(content.size.height * scale);
    const int bubble = even(300 * scale);
    const int bubbleX = int(150 * scale), bubbleY = out.height() - int(150 * scale) - bubble;
    const int capsH = even(kWidth / 20.0 * scale);

    // The zoom of the effect: up over the ramp, held, down over the ramp; `it` is zoompan's time.
    auto zoomOf = [](const char* t) {
        return text("(1+min(clip((", t, "-", kZoomStart, ")/", kZoomRamp, ",0,1),clip((", kZoomStart + kZoomDuration,
                    "-", t, ")/", kZoomRamp, ",0,1)))");
    };
    // The cursor's tip on the canvas: the mouse through the zoom about the middle, then the layout.
    auto cursor = [&](bool x) {
        const double middle = x ? kWidth / 2.0 : kHeight / 2.0;
        const double toCanvas = double(x ? contentW : contentH) / (x ? kWidth : kHeight);
        return text(x ? contentX : contentY, "+(", middle, "+(", mouseExpression(x), "-", middle, ")*", zoomOf("t"),
                    ")*", toCanvas);
    };
    const std::string graph = text(
        // ffmpeg 5.1's gradients go wrong over lines much longer than 1000 pixels: drawn at half
        // size and scaled up every frame.
        "gradients=s=", out.width() / 2, "x", out.height() / 2, ":r=", kRate, ":d=", kSeconds,
        ":c0=0xFF0000:c1=0xFFFF00:c2=0x00FF00:c3=0x0000FF:nb_colors=4:speed=0.00001:x0=0:y0=0:x1=", out.width() / 2,
        ":y1=0,scale=", out.width(), ":", out.height(), "[background];",
        "[0:v]zoompan=z='", zoomOf("it"), "':x='(iw-iw/zoom)/2':y='(ih-ih/zoom)/2':d=1:s=", contentW, "x", contentH,
        ":fps=", kRate, "[screen];",
        "[background][screen]overlay=", contentX, ":", contentY, "[laid];",
        "[1:v]crop=400:400:120:40,scale=", bubble, ":", bubble, "[face];",
        "[4:v]scale=", bubble, ":", bubble, ",format=gray[mask];",
        "[face][mask]alphamerge[bubble];",
        "[laid][bubble]overlay=", bubbleX, ":", bubbleY, "[withBubble];",
        "[withBubble][2:v]overlay=x='", cursor(true), "':y='", cursor(false), "':eval=frame[withCursor];",
        "[withCursor][3:v]overlay=x=(W-w)/2:y=H-h-", capsH, ":enable='between(t,", kCapsStart, ",", kCapsEnd,
        ")',format=yuv420p[video]");
    return {"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-y", "-i", inputs().screen, "-i", inputs().camera,
            "-loop", "1", "-framerate", std::to_string(kRate), "-i", inputs().cursor,
            "-loop", "1", "-framerate", std::to_string(kRate), "-i", inputs().caps,
            "-loop", "1", "-framerate", std::to_string(kRate), "-i", inputs().mask,
            "-filter_complex", graph, "-map", "[video]", "-map", "0:a", "-t", std::to_string(int(kSeconds)),
            "-c:v", "libx264", "-preset", "medium", "-b:v", std::to_string(geometry.bitRate), "-pix_fmt", "yuv420p",
            "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc", "smpte170m",
            "-video_track_timescale", "600", "-c:a", "aac", "-b:a", "128k", "-ar", "48000", "-ac", "2",
            "-movflags", "+faststart", "-f", "mp4", output};
}

// The pictures ffmpeg overlays, at the output's scale.
void writeOverlays(const ExportGeometry& geometry)
{
    const QSize out = exportVideoSize(ExportPreset::preset1920x1080, geometry.renderSize);
    const double scale = double(out.width()) / geometry.renderSize.width;
    // The movie's cursor is 50 wide on the canvas.
    const int cursorSide = std::max(2, int(std::lround(50 * scale)));
    const int bubble = 2 * int(std::lround(300 * scale / 2));
    if (!bench::arrowCursorPicture().scaled(cursorSide, cursorSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
             .save(QString::fromStdString(inputs().cursor)) ||
        !circleMask(bubble).save(QString::fromStdString(inputs().mask)) ||
        !keyCaps(2 * int(std::lround(kWidth / 40.0 * scale))).save(QString::fromStdString(inputs().caps)))
        throw std::runtime_error("the overlays cannot be written");
}

struct ExportRun {
    double seconds = 0;
    double cpu = 0;
    bool succeeded = false;
};

// One export as the application runs it: from exportTo() to the completion.
ExportRun exportMovie(const std::filesystem::path& destination)
{
    SnapshotExporter job(inputs().content(), look(), AnimationAttributes{}, movie(), SnapshotFormat::mp4, kOutputSize);
    std::promise<bool> done;
    auto finished = done.get_future();
    const double cpuStart = processCpuSeconds();
    const auto start = Clock::now();
    job.exportTo(destination, [&done](SnapshotExporter&, std::optional<SnapshotExportFailure> error) {
        done.set_value(!error);
    });
    ExportRun result;
    result.succeeded = finished.get();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cpu = processCpuSeconds() - cpuStart;
    return result;
}

void keep(const std::string& file, const char* name)
{
    if (const char* folder = std::getenv("CORVANE_BENCH_OUTPUT"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

void BM_ExportBesideFFmpeg(benchmark::State& state)
{
    const ExportGeometry geometry = exportGeometry();
    writeOverlays(geometry);
    const std::string ours = path(inputs().folder, "corvane.mp4");
    const std::string theirs = path(inputs().folder, "ffmpeg.mp4");
    const std::vector<std::string> command = ffmpegCommand(geometry, theirs);
    // Once untimed: loads the face detector, fonts and codecs as an earlier export would have.
    if (!exportMovie(ours).succeeded) {
        state.SkipWithError("the export failed");
        return;
    }
    double corvane = 0, corvaneCpu = 0, ffmpegTime = 0, ffmpegCpu = 0;
    for (auto _ : state) {
        const ExportRun export_ = exportMovie(ours);
        const ProcessRun reference = run(command);
        if (!export_.succeeded || reference.status != 0) {
            state.SkipWithError(export_.succeeded ? "ffmpeg failed" : "the export failed");
            return;
        }
        state.SetIterationTime(export_.seconds);
        corvane += export_.seconds;
        corvaneCpu += export_.cpu;
        ffmpegTime += reference.seconds;
        ffmpegCpu += reference.cpu;
    }
    keep(ours, "corvane.mp4");
    keep(theirs, "ffmpeg.mp4");
    const double n = double(state.iterations());
    state.counters["corvane_s"] = corvane / n;
    state.counters["ffmpeg_s"] = ffmpegTime / n;
    state.counters["realtime_factor"] = kSeconds / (corvane / n);
    state.counters["ffmpeg_realtime_factor"] = kSeconds / (ffmpegTime / n);
    state.counters["ratio"] = corvane / ffmpegTime;
    state.counters["corvane_cpu_s"] = corvaneCpu / n;
    state.counters["ffmpeg_cpu_s"] = ffmpegCpu / n;
    state.counters["video_kbps"] = double(geometry.bitRate) / 1000;
}

BENCHMARK(BM_ExportBesideFFmpeg)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    // One export of ours alone, for a profiler: `MovieExportBench --export-once out.mp4`.
    if (argc == 3 && std::string_view(argv[1]) == "--export-once") {
        const ExportRun once = exportMovie(argv[2]);
        std::printf("%s in %.2f s (%.2f s of processor time)\n", once.succeeded ? "exported" : "failed", once.seconds,
                    once.cpu);
        return once.succeeded ? 0 : 1;
    }
    return corvane::bench::runQtBenchmarks(argc, argv);
}
