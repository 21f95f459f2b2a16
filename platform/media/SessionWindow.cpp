/*
 * Converts source times to whole-unit offsets from the session's start. At scale 600, times 70 and
 * 230 on a 90000 clock are 1 unit apart; rounding each first would give 2.
 */
#include "platform/media/SessionWindow.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace corvane {

std::int64_t SessionWindow::offset(RationalTime time, std::int32_t scale) const
{
    // On one clock the difference is exact before it is rescaled.
    if (time.timeScale == start.timeScale)
        return av_rescale_rnd(time.value - start.value, scale, time.timeScale, AV_ROUND_NEAR_INF);
    // Different scales share no unit to subtract in.
    return av_rescale_rnd(time.value, scale, time.timeScale, AV_ROUND_NEAR_INF) -
           av_rescale_rnd(start.value, scale, start.timeScale, AV_ROUND_NEAR_INF);
}

std::optional<std::int64_t> SessionWindow::endOffset(std::int32_t scale) const
{
    if (!end.isNumeric()) return std::nullopt;
    return offset(end, scale);
}

} // namespace corvane
