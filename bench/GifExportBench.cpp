// GIF export of a 2-second, 15 fps sequence of 800x600 gradient-like frames: our writer beside the
// ffmpeg program with palettegen/paletteuse on the same frames. Reports time and file size.

#include "commons/logging/AppLogger.h"
#include "platform/media/AnimatedImageWriter.h"
#include "platform/media/MediaLibraries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
