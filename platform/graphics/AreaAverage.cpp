#include "platform/graphics/AreaAverage.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace corvane {

namespace {

// The source pixels of one target pixel along an axis: first ... last, with the share of each
// that the target pixel covers from `coverage` on (1 for the pixels inside, less at the ends).
struct Span {
    int first = 0;
    int last = 0;
    std::size_t coverage = 0;
};

struct AxisCoverage {
    double scale = 1; // source pixels a target pixel
    std::vector<Span> spans;
    std::vector<float> coverage;
};

AxisCoverage axisCoverage(int source, int target)
{
    AxisCoverage axis;
    axis.scale = static_cast<double>(source) / target;
    axis.spans.reserve(static_cast<std::size_t>(target));
    axis.coverage.reserve(static_cast<std::size_t>(source + target));
    for (int j = 0; j < target; ++j) {
        const double begin = j * axis.scale;
        const double end = j + 1 == target ? source : (j + 1) * axis.scale;
        Span span{static_cast<int>(std::floor(begin)), 0, axis.coverage.size()};
        span.last = std::clamp(static_cast<int>(std::ceil(end)) - 1, span.first, source - 1);
        for (int i = span.first; i <= span.last; ++i)
            axis.coverage.push_back(static_cast<float>(std::min(end, i + 1.0) - std::max(begin, static_cast<double>(i))));
        axis.spans.push_back(span);
    }
    return axis;
}

// Whole rows are added as 16-bit integers, at most 257 (257 · 255 < 2^16) before their sums are
// taken into floats.
constexpr int kWholeRowsAtOnce = 257;

// counts[k] += row[k] + other[k] (or =, for the first; other may be null), sixteen bytes at a
// time. The rows that a target row covers whole are summed so, two at once, the bulk of the work:
// GCC's -O2 leaves the plain loop scalar.
void addRows(const std::uint8_t* row, const std::uint8_t* other, std::size_t count, bool first, std::uint16_t* counts)
{
    std::size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        cv::v_uint16x8 low, high;
        cv::v_expand(cv::v_load(row + k), low, high);
        if (other) {
            cv::v_uint16x8 otherLow, otherHigh;
            cv::v_expand(cv::v_load(other + k), otherLow, otherHigh);
            low += otherLow;
            high += otherHigh;
        }
        if (!first) {
            low += cv::v_load(counts + k);
            high += cv::v_load(counts + k + 8);
        }
        cv::v_store(counts + k, low);
        cv::v_store(counts + k + 8, high);
    }
    for (; k < count; ++k)
        counts[k] = static_cast<std::uint16_t>((first ? 0 : counts[k]) + row[k] + (other ? other[k] : 0));
}

cv::v_float32x4 lowFloats(const cv::v_uint16x8& words)
{
    cv::v_uint32x4 low, high;
    cv::v_expand(words, low, high);
    return cv::v_cvt_f32(cv::v_reinterpret_as_s32(low));
}

cv::v_float32x4 highFloats(const cv::v_uint16x8& words)
{
    cv::v_uint32x4 low, high;
    cv::v_expand(words, low, high);
    return cv::v_cvt_f32(cv::v_reinterpret_as_s32(high));
}

// A source row covered in part by a target row.
struct PartRow {
    const std::uint8_t* bytes = nullptr;
    float share = 0;
};

// sums[k] = (sums[k] if adding) + counts[k] (if any) + the parts' shares of their rows' bytes, in
// one pass over the row, eight components at a time.
void takeIntoSums(const std::uint16_t* counts, const PartRow (&parts)[2], bool adding, std::size_t count, float* sums)
{
    const cv::v_float32x4 share0 = cv::v_setall_f32(parts[0].share), share1 = cv::v_setall_f32(parts[1].share);
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        cv::v_float32x4 low = adding ? cv::v_load(sums + k) : cv::v_setzero_f32();
        cv::v_float32x4 high = adding ? cv::v_load(sums + k + 4) : cv::v_setzero_f32();
        if (counts) {
            const cv::v_uint16x8 whole = cv::v_load(counts + k);
            low += lowFloats(whole);
            high += highFloats(whole);
        }
        if (parts[0].bytes) {
            const cv::v_uint16x8 bytes = cv::v_load_expand(parts[0].bytes + k);
            low = cv::v_fma(lowFloats(bytes), share0, low);
            high = cv::v_fma(highFloats(bytes), share0, high);
        }
        if (parts[1].bytes) {
            const cv::v_uint16x8 bytes = cv::v_load_expand(parts[1].bytes + k);
            low = cv::v_fma(lowFloats(bytes), share1, low);
            high = cv::v_fma(highFloats(bytes), share1, high);
        }
        cv::v_store(sums + k, low);
        cv::v_store(sums + k + 4, high);
    }
    for (; k < count; ++k) {
        float sum = (adding ? sums[k] : 0.0F) + (counts ? counts[k] : 0.0F);
        for (const PartRow& part : parts)
            if (part.bytes) sum += part.share * static_cast<float>(part.bytes[k]);
        sums[k] = sum;
    }
}

// The coverage-weighted sums of the source rows of one target row, component by component. Only
// its first and last rows can be covered in part.
void sumDown(const cv::Mat& source, const AxisCoverage& down, const Span& span, std::uint16_t* counts, float* sums,
             std::size_t count)
{
    PartRow parts[2];
    int first = span.first, last = span.last;
    if (down.coverage[span.coverage] < 1) parts[0] = {source.ptr<std::uint8_t>(first++), down.coverage[span.coverage]};
    const float lastShare = down.coverage[span.coverage + static_cast<std::size_t>(span.last - span.first)];
    if (last >= first && lastShare < 1) parts[1] = {source.ptr<std::uint8_t>(last--), lastShare};
    int whole = 0;
    bool adding = false;
    for (int i = first; i <= last; i += 2) {
        const std::uint8_t* other = i < last ? source.ptr<std::uint8_t>(i + 1) : nullptr;
        addRows(source.ptr<std::uint8_t>(i), other, count, whole == 0, counts);
        whole += other ? 2 : 1;
        if (whole >= kWholeRowsAtOnce - 1) {
            takeIntoSums(counts, {}, adding, count, sums);
            adding = true;
            whole = 0;
        }
    }
    takeIntoSums(whole > 0 ? counts : nullptr, parts, adding, count, sums);
}

// One target row from the sums of its source rows, pixel by pixel across.
void averageAcross(const float* sums, const AxisCoverage& across, float perArea, std::uint8_t* out)
{
    const cv::v_float32x4 half = cv::v_setall_f32(0.5F), most = cv::v_setall_f32(255.0F);
    const cv::v_float32x4 scale = cv::v_setall_f32(perArea);
    for (std::size_t x = 0; x < across.spans.size(); ++x) {
        const Span& span = across.spans[x];
        const float* share = across.coverage.data() + span.coverage;
        cv::v_float32x4 pixel = cv::v_setzero_f32();
        for (int i = span.first; i <= span.last; ++i, ++share)
            pixel = cv::v_fma(cv::v_load(sums + 4 * static_cast<std::size_t>(i)), cv::v_setall_f32(*share), pixel);
        float components[4];
        cv::v_store(components, cv::v_min(cv::v_fma(pixel, scale, half), most));
        for (std::size_t c = 0; c < 4; ++c) out[4 * x + c] = static_cast<std::uint8_t>(components[c]);
    }
}

} // namespace

void averageDown(const cv::Mat& source, cv::Mat& target)
{
    CV_Assert(source.type() == CV_8UC4 && target.type() == CV_8UC4 && !target.empty()
              && target.cols <= source.cols && target.rows <= source.rows);
    const AxisCoverage down = axisCoverage(source.rows, target.rows);
    const AxisCoverage across = axisCoverage(source.cols, target.cols);
    const auto perArea = static_cast<float>(1 / (down.scale * across.scale));
    const auto rowBytes = static_cast<std::size_t>(source.cols) * 4;
    // Stripes of about 16K source pixels keep the threads busy to the end, loaded or not, without
    // costing a call a target row.
    const double sourcePixels = static_cast<double>(source.rows) * source.cols;
    const int stripes = std::clamp(static_cast<int>(sourcePixels / (16 * 1024)), 1, target.rows);
    cv::parallel_for_(
        cv::Range(0, target.rows),
        [&](const cv::Range& band) {
            // Every element is written before it is read.
            const std::unique_ptr<std::uint16_t[]> counts(new std::uint16_t[rowBytes]);
            const std::unique_ptr<float[]> sums(new float[rowBytes]);
            for (int y = band.start; y < band.end; ++y) {
                sumDown(source, down, down.spans[static_cast<std::size_t>(y)], counts.get(), sums.get(), rowBytes);
                averageAcross(sums.get(), across, perArea, target.ptr<std::uint8_t>(y));
            }
        },
        stripes);
}

} // namespace corvane
