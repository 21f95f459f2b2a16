/*
 * Scales sizes and points by a common factor, which fitted and scaledToFit derive from the sides
 * of a target size.
 */
#include "CorvaneCore/imaging/SizeGeometry.h"

#include <algorithm>

namespace corvane {

wren::Size fitted(const wren::Size& size, const wren::Size& limit, bool keepRatio)
{
    // An equal height does not return here: 50 by 100 in 80 by 100 gets factor 1 with keepRatio,
    // but becomes the limit without it.
    if (size.height < limit.height && size.width <= limit.width) return size;
    if (!keepRatio) return limit;
    return scaled(size, std::min(limit.height / size.height, limit.width / size.width));
}

wren::Size scaledToFit(const wren::Size& size, const wren::Size& target)
{
    // For 200 by 100 into 50 by 50 the factor is 4, giving 50 by 25.
    const double factor = size.height > size.width ? size.height / target.height : size.width / target.width;
    return {size.width / factor, size.height / factor};
}

wren::Point scaled(const wren::Point& point, double factor) { return {point.x * factor, point.y * factor}; }

wren::Size scaled(const wren::Size& size, double factor) { return {size.width * factor, size.height * factor}; }

} // namespace corvane
