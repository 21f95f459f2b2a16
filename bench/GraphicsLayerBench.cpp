// The image layer's heavy operations beside the same OpenCV call on the same pixels, so that the
// layer's own overhead (rendering margins, copies, premultiplication fixes) shows. Each pair
// computes the same output from the same input on the same threads: both sides run on OpenCV's
// thread pool (cv::getNumThreads(), reported as the "threads" counter), and each side allocates
// its output in every iteration. Run with --benchmark_repetitions to see the spread.
#include "CorvaneCore/imaging/GradientGenerator.h"
#include "platform/graphics/GraphicsImage.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using namespace corvane;

// Opaque noise, so that no kernel takes a shortcut on flat colour.
Raster noiseRaster(int width, int height)
{
    Raster raster(PixelRect{0, 0, width, height});
    cv::Mat pixels = raster.mat();
    cv::randu(pixels, cv::Scalar::all(0), cv::Scalar::all(256));
    std::vector<cv::Mat> channels;
    cv::split(pixels, channels);
    channels[3].setTo(255);
    cv::merge(channels, pixels);
    return raster;
}

const Raster& fullHd()
{
    static const Raster raster = noiseRaster(1920, 1080);
    return raster;
}

const Raster& ultraHd()
{
    static const Raster raster = noiseRaster(3840, 2160);
    return raster;
}

constexpr double kBlurRadius = 20;
constexpr int kBlurKernel = 2 * 60 + 1; // 3 sigma on each side

void BM_GaussianBlur_GraphicsImage(benchmark::State& state)
{
    const GraphicsImage blurred = GraphicsImage::fromRaster(fullHd()).gaussianBlurred(kBlurRadius);
    for (auto _ : state) benchmark::DoNotOptimize(blurred.render(PixelRect{0, 0, 1920, 1080}));
}

void BM_GaussianBlur_OpenCV(benchmark::State& state)
{
    const cv::Mat source = fullHd().mat();
    for (auto _ : state) {
        cv::Mat target;
        cv::GaussianBlur(source, target, cv::Size(kBlurKernel, kBlurKernel), kBlurRadius, kBlurRadius,
                         cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(target.data);
    }
}

// Top left, top right, bottom right, bottom left, in canvas coordinates.
const ImagePoint kQuad[] = {{200, 1000}, {1700, 1080}, {1920, 0}, {0, 80}};

void BM_PerspectiveWarp_GraphicsImage(benchmark::State& state)
{
    const GraphicsImage warped
        = GraphicsImage::fromRaster(fullHd()).perspectiveTransformed(kQuad[0], kQuad[1], kQuad[2], kQuad[3]);
    for (auto _ : state) benchmark::DoNotOptimize(warped.render());
}

void BM_PerspectiveWarp_OpenCV(benchmark::State& state)
{
    const cv::Mat source = fullHd().mat();
    const cv::Point2f from[] = {{-0.5f, 1079.5f}, {1919.5f, 1079.5f}, {1919.5f, -0.5f}, {-0.5f, -0.5f}};
    cv::Point2f to[4];
    for (int i = 0; i < 4; ++i)
        to[i] = {static_cast<float>(kQuad[i].x - 0.5), static_cast<float>(kQuad[i].y - 0.5)};
    for (auto _ : state) {
        cv::Mat target;
        cv::warpPerspective(source, target, cv::getPerspectiveTransform(from, to), cv::Size(1920, 1080),
                            cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        benchmark::DoNotOptimize(target.data);
    }
}

void BM_LanczosHalf_GraphicsImage(benchmark::State& state)
{
    const GraphicsImage scaled = GraphicsImage::fromRaster(ultraHd()).lanczosScaled(0.5);
    for (auto _ : state) benchmark::DoNotOptimize(scaled.render());
}

void BM_LanczosHalf_OpenCV(benchmark::State& state)
{
    const cv::Mat source = ultraHd().mat();
    for (auto _ : state) {
        cv::Mat target;
        cv::resize(source, target, cv::Size(1920, 1080), 0, 0, cv::INTER_LANCZOS4);
        benchmark::DoNotOptimize(target.data);
    }
}

// A four-stop conic gradient over a whole 4K frame.
ConicGradientGenerator ultraHdConicGradient()
{
    ConicGradientGenerator generator;
    generator.extent = {0, 0, 3840, 2160};
    generator.center = {1920, 1080};
    generator.radius = 1080;
    generator.startAngle = 0.7;
    generator.stops = {0, 0.3, 0.7, 1};
    generator.colors = {{1, 0, 0, 1}, {1, 0.8, 0, 1}, {0, 0.4, 1, 0.8}, {1, 0, 0, 1}};
    return generator;
}

void BM_ConicGradient_Generator(benchmark::State& state)
{
    const ConicGradientGenerator generator = ultraHdConicGradient();
    state.counters["threads"] = cv::getNumThreads();
    for (auto _ : state) benchmark::DoNotOptimize(generator.outputImage()->render());
}

// The same kernel with the same arguments over the same 3840x2160 pixel centres, rounded by the
// same toRgba8, called from OpenCV's own parallel per-pixel loop (cv::Mat::forEach, which splits
// the rows over the same cv::parallel_for_ pool the layer uses) straight into a matrix, so that
// only the generator's plumbing (row calls and buffers, the node, the render) makes a difference.
void BM_ConicGradient_OpenCV(benchmark::State& state)
{
    const ConicGradientArguments arguments = *ultraHdConicGradient().kernelArguments();
    state.counters["threads"] = cv::getNumThreads();
    for (auto _ : state) {
        cv::Mat target(2160, 3840, CV_8UC4);
        target.forEach<cv::Vec4b>([&](cv::Vec4b& pixel, const int* position) {
            const Rgba8 color = toRgba8(conicGradient(arguments, ImagePoint{position[1] + 0.5, position[0] + 0.5}));
            pixel = cv::Vec4b(color.r, color.g, color.b, color.a);
        });
        benchmark::DoNotOptimize(target.data);
    }
}

BENCHMARK(BM_GaussianBlur_GraphicsImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianBlur_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PerspectiveWarp_GraphicsImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PerspectiveWarp_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LanczosHalf_GraphicsImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LanczosHalf_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConicGradient_Generator)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConicGradient_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
