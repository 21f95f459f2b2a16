// GIF export beside the ffmpeg program with palettegen/paletteuse on the same frames, reporting
// time, file size and the length a player reads from the delays (FFmpeg's demuxer stretches delays
// under two hundredths to ten, as browsers do):
// - a recording: 5.8 s at 60 fps of a still 1280x720 desktop on which only a clock hand moves,
//   written as recordings' GIFs are (the first frame's palette, changed rectangles only), against
//   ffmpeg's two-step recipe with diff_mode=rectangle; the frames are made as they are written,
//   and piped to ffmpeg as they are made;
// - a 2-second, 15 fps sequence of 800x600 gradient-like frames, all of whose pixels change, with
//   palettes of their own, as snapshots' GIFs are written.

#include "commons/logging/AppLogger.h"
#include "platform/media/AnimatedImageWriter.h"
#include "platform/media/MediaLibraries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using corvane::AnimatedImageFormat;
using corvane::AnimatedImageWriter;
using corvane::Raster;

constexpr int width = 800;
constexpr int height = 600;
constexpr int frameRate = 15;
constexpr int frameCount = 2 * frameRate;

// A diagonal colour gradient that drifts from frame to frame, with a soft moving disc over it.
Raster gradientFrame(int index)
{
    Raster raster({0, 0, width, height});
    const double phase = index / double(frameCount);
    const double cx = width * (0.2 + 0.6 * phase), cy = height * 0.5;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = raster.row(y);
        for (int x = 0; x < width; ++x) {
            const double t = (x + y) / double(width + height);
            double r = 255 * (0.5 + 0.5 * std::sin(6.283 * (t + phase)));
            double g = 255 * (0.5 + 0.5 * std::sin(6.283 * (t + phase + 0.33)));
            double b = 255 * (0.5 + 0.5 * std::sin(6.283 * (t + phase + 0.66)));
            const double d = std::hypot(x - cx, y - cy) / 120.0;
            const double disc = std::clamp(1.5 - d, 0.0, 1.0);
            r = r * (1 - disc) + 250 * disc;
            g = g * (1 - disc) + 250 * disc;
            b = b * (1 - disc) + 240 * disc;
            std::uint8_t* pixel = row + x * 4;
            pixel[0] = std::uint8_t(r);
            pixel[1] = std::uint8_t(g);
            pixel[2] = std::uint8_t(b);
            pixel[3] = 255;
        }
    }
    return raster;
}

const std::vector<Raster>& frames()
{
    static const std::vector<Raster> all = [] {
        std::vector<Raster> made;
        for (int i = 0; i < frameCount; ++i) made.push_back(gradientFrame(i));
        return made;
    }();
    return all;
}

std::filesystem::path workFolder()
{
    static const auto folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("corvane-gifbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void CorvaneGifWriter(benchmark::State& state)
{
    const auto& input = frames();
    std::size_t bytes = 0;
    for (auto _ : state) {
        AnimatedImageWriter writer({.format = AnimatedImageFormat::gif, .frameRate = frameRate, .loopCount = 0, .file = std::nullopt});
        for (const auto& frame : input)
            if (!writer.add(frame)) state.SkipWithError("a frame was refused");
        if (!writer.finish()) state.SkipWithError("finish failed");
        bytes = writer.data().size();
    }
    state.counters["bytes"] = double(bytes);
}

// The same frames as raw top-down RGBA, written once before timing.
std::filesystem::path rawFrames()
{
    const auto path = workFolder() / "frames.rgba";
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path, std::ios::binary);
    for (const auto& frame : frames())
        for (int y = height - 1; y >= 0; --y)
            out.write(reinterpret_cast<const char*>(frame.row(y)), std::streamsize(frame.stride()));
    return path;
}

void runFfmpeg(benchmark::State& state, const std::string& filter)
{
    const auto input = rawFrames();
    const auto output = workFolder() / "ffmpeg.gif";
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s " + std::to_string(width) + "x" +
                                std::to_string(height) + " -r " + std::to_string(frameRate) + " -i '" +
                                input.string() + "' -filter_complex '" + filter + "' -loop 0 '" + output.string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    state.counters["bytes"] = std::filesystem::exists(output) ? double(std::filesystem::file_size(output)) : 0.0;
}

// The same per-frame palettes as our writer.
void FfmpegProgramPerFramePalette(benchmark::State& state)
{
    runFfmpeg(state, "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=1[p];[b][p]paletteuse=new=1");
}

// The common two-step recipe: one palette for the whole sequence.
void FfmpegProgramSharedPalette(benchmark::State& state)
{
    runFfmpeg(state, "split[a][b];[a]palettegen[p];[b][p]paletteuse");
}

// The recording: a desktop-like picture (a gradient, a white window with lines of grey "text")
// with a clock whose hand turns once in the clip.
constexpr int clipWidth = 1280;
constexpr int clipHeight = 720;
constexpr int clipFrameRate = 60;
constexpr int clipFrames = clipFrameRate * 58 / 10;

const Raster& desktop()
{
    static const Raster still = [] {
        Raster raster({0, 0, clipWidth, clipHeight});
        for (int y = 0; y < clipHeight; ++y) {
            std::uint8_t* row = raster.row(y);
            for (int x = 0; x < clipWidth; ++x) {
                std::uint8_t* pixel = row + x * 4;
                const bool window = x >= 160 && x < 1120 && y >= 80 && y < 640;
                const bool text = window && x >= 220 && x < 220 + (y * 37 % 600) + 200 && y % 24 < 10 && y < 560;
                const std::uint8_t shade = text ? 90 : 255;
                pixel[0] = window ? shade : std::uint8_t(40 + x * 120 / clipWidth);
                pixel[1] = window ? shade : std::uint8_t(60 + y * 120 / clipHeight);
                pixel[2] = window ? shade : std::uint8_t(160 + (x + y) * 60 / (clipWidth + clipHeight));
                pixel[3] = 255;
            }
        }
        return raster;
    }();
    return still;
}

void clipFrame(int index, Raster& frame)
{
    frame = desktop();
    const double angle = 2 * std::numbers::pi * index / clipFrames;
    const int cx = 960, cy = 180;
    for (int step = 0; step < 70; ++step) {
        const int x = cx + int(std::lround(step * std::sin(angle)));
        const int y = cy + int(std::lround(step * std::cos(angle)));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                std::uint8_t* pixel = frame.row(y + dy) + (x + dx) * 4;
                pixel[0] = pixel[1] = pixel[2] = 20;
            }
    }
}

// The length a player gives the GIF: its delays in hundredths, those under two read as ten.
double playedSeconds(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int hundredths = 0;
    // Graphic control extensions: 0x21 0xF9 0x04, flags, delay (little-endian), index, 0.
    for (std::size_t i = 0; i + 7 < bytes.size(); ++i)
        if (bytes[i] == 0x21 && bytes[i + 1] == 0xF9 && bytes[i + 2] == 0x04 && bytes[i + 7] == 0) {
            const int delay = bytes[i + 4] | bytes[i + 5] << 8;
            hundredths += delay < 2 ? 10 : delay;
        }
    return hundredths / 100.0;
}

void reportFile(benchmark::State& state, const std::filesystem::path& file)
{
    const bool made = std::filesystem::exists(file);
    state.counters["bytes"] = made ? double(std::filesystem::file_size(file)) : 0.0;
    state.counters["played_s"] = made ? playedSeconds(file) : 0.0;
}

void CorvaneRecordingGif(benchmark::State& state)
{
    const auto output = workFolder() / "corvane-recording.gif";
    Raster frame;
    for (auto _ : state) {
        AnimatedImageWriter writer({.format = AnimatedImageFormat::gif,
                                    .frameRate = clipFrameRate,
                                    .loopCount = 0,
                                    .file = output,
                                    .palette = corvane::GifPalette::firstFrame});
        for (int index = 0; index < clipFrames; ++index) {
            clipFrame(index, frame);
            if (!writer.add(frame)) state.SkipWithError("a frame was refused");
        }
        if (!writer.finish()) state.SkipWithError("finish failed");
    }
    reportFile(state, output);
}

void FfmpegProgramRecordingRectangleDiff(benchmark::State& state)
{
    const auto output = workFolder() / "ffmpeg-recording.gif";
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s " + std::to_string(clipWidth) + "x" +
                                std::to_string(clipHeight) + " -r " + std::to_string(clipFrameRate) +
                                " -i - -filter_complex 'split[a][b];[a]palettegen[p];[b][p]paletteuse=diff_mode=rectangle'"
                                " -loop 0 '" + output.string() + "'";
    Raster frame;
    for (auto _ : state) {
        std::FILE* pipe = ::popen(command.c_str(), "w");
        if (!pipe) {
            state.SkipWithError("ffmpeg could not be started");
            break;
        }
        for (int index = 0; index < clipFrames; ++index) {
            clipFrame(index, frame);
            for (int y = clipHeight - 1; y >= 0; --y) std::fwrite(frame.row(y), 1, frame.stride(), pipe);
        }
        if (::pclose(pipe) != 0) state.SkipWithError("ffmpeg failed");
    }
    reportFile(state, output);
}

BENCHMARK(CorvaneRecordingGif)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FfmpegProgramRecordingRectangleDiff)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CorvaneGifWriter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FfmpegProgramPerFramePalette)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FfmpegProgramSharedPalette)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::routeMediaLibraryErrors(&wren::AppLogger::error); // as quiet as the ffmpeg program run with -v error
    frames();
    rawFrames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(workFolder());
    return 0;
}
