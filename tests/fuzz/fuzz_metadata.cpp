// Feeds arbitrary text to the reader of the recorder's input metadata file, then runs every
// analysis and query the movie compositor runs on a file it read: hostile times (huge values,
// odd time scales, equal or falling times) must give answers, never undefined behaviour.
// What reads back is written again and reads back the same.
#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/LogLevel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition) std::abort();
}

void query(const corvane::Metadata& metadata)
{
    using corvane::RationalTime;
    const corvane::TimeRange range = metadata.timeRange();
    const RationalTime times[] = {RationalTime::zero(), RationalTime(1, 600), range.duration,
                                  range.duration + RationalTime(1, 1), RationalTime(-1, 3),
                                  RationalTime(std::numeric_limits<std::int64_t>::max(), 1)};
    for (const auto& time : times) {
        (void)metadata.inputInfos(time);
        (void)metadata.clickRange(time);
        (void)metadata.hotKeyRange(time);
    }
    (void)metadata.mousePositions(range);
    (void)metadata.mousePositions(corvane::TimeRange{RationalTime::zero(), range.duration + RationalTime(1, 1)});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wren::AppLogger::setLevel(wren::LogLevel::none);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto metadata = corvane::Metadata::import(text);
    if (!metadata) return 0;
    const auto written = encodeValue(*metadata);
    if (written) {
        const auto again = corvane::dumpJson(*written);
        check(again.has_value());
        const auto reread = corvane::Metadata::import(*again);
        check(reread != nullptr);
        check(reread->timeRange() == metadata->timeRange());
    }
    metadata->buildMousePath();
    metadata->computeHotKeyRanges();
    query(*metadata);
    return 0;
}
