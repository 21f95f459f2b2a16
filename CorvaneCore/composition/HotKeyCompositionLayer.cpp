#include "CorvaneCore/composition/HotKeyCompositionLayer.h"

#include "CorvaneCore/composition/AnchoredPlacement.h"
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/imaging/ImageHelpers.h"
#include "CorvaneCore/imaging/KeyThemeProtocol.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double capSpacing = 10;

// Upper case by character, not by byte: "é" and Cyrillic keys have capitals too.
std::string keyText(const std::string& key)
{
    if (key.empty()) return "?";
    return QString::fromStdString(key).toUpper().toStdString();
}

// The caps from left to right, 10 pixels apart. A missing modifier cap is left out; a missing
// key cap leaves no row at all.
std::optional<GraphicsImage> capsRow(KeyThemeProtocol& theme, const HotKey& hotKey)
{
    GraphicsImage row;
    double x = 0;
    for (const Modifiers& modifier : Modifiers::all) {
        if ((hotKey.modifiers.rawValue & modifier.rawValue) != modifier.rawValue) continue;
        const std::optional<GraphicsImage> cap = theme.keyImage(static_cast<std::uint32_t>(modifier.rawValue));
        if (!cap) continue;
        row = cap->translated(x, 0).compositedOver(row);
        x = row.extent().maxX() + capSpacing;
    }
    const std::optional<GraphicsImage> keyCap = theme.keyImage(keyText(hotKey.key));
    if (!keyCap) return std::nullopt;
    return keyCap->translated(x, 0).compositedOver(row);
}

double smoothstep(double ratio)
{
    const double x = std::isnan(ratio) ? 0 : std::clamp(ratio, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

} // namespace

namespace hotkeylayer {

double opacity(const RationalTime& time, const TimeRange& range)
{
    const RationalTime quarter = RationalTime::fromSeconds(range.duration.seconds() * 0.25, time.timeScale);
    const RationalTime local = time - range.start;
    const TimeRange fadeIn{RationalTime::zero(), quarter};
    const TimeRange fadeOut{quarter + quarter + quarter, quarter};
    if (fadeIn.contains(local)) return smoothstep(local.seconds() / quarter.seconds());
    if (fadeOut.contains(local)) return 1 - smoothstep((local - fadeOut.start).seconds() / quarter.seconds());
    return 1;
}

} // namespace hotkeylayer

HotKeyCompositionLayer::HotKeyCompositionLayer(std::shared_ptr<const CompositionRequest> frameRequest)
    : request(std::move(frameRequest))
{
}

const CorvaneVideoCompositionInstruction* HotKeyCompositionLayer::instruction() const
{
    if (!request) return nullptr;
    return CorvaneVideoCompositionInstruction::of(request->instruction());
}

std::optional<GraphicsImage> HotKeyCompositionLayer::image() const
{
    const CorvaneVideoCompositionInstruction* payload = instruction();
    if (!payload || !payload->movieAttributes) return std::nullopt;
    // A start time without a conversion (not finite, beyond 64 bits) gives an invalid time,
    // which no hot-key range contains.
    return image(payload->movieAttributes->startTime.cmTime() + request->compositionTime());
}

std::optional<GraphicsImage> HotKeyCompositionLayer::image(const RationalTime& time) const
{
    const CorvaneVideoCompositionInstruction* payload = instruction();
    if (!payload || !payload->movieAttributes || !payload->metadata) return std::nullopt;
    const std::optional<HotKeyRange> hotKeyRange = payload->metadata->hotKeyRange(time);
    if (!hotKeyRange) return std::nullopt;

    const HotKeyAttributes& attributes = payload->movieAttributes->hotKeyAttributes;
    const double width = payload->internalrenderSize.width;
    const double height = payload->internalrenderSize.height;
    const double baseKeySize = std::min(width, height) * attributes.scale;
    // An empty frame or a scale of zero has no caps to draw (and nothing to divide by).
    if (!(width > 0) || !(height > 0) || !(baseKeySize > 0) || !std::isfinite(baseKeySize)) return std::nullopt;

    const std::unique_ptr<KeyThemeProtocol> theme = makeKeyTheme(attributes.keyTheme, baseKeySize);
    const std::optional<GraphicsImage> row = capsRow(*theme, hotKeyRange->hotKey);
    if (!row) return std::nullopt;
    const GraphicsImage placedRow = placedInFrame(*row, attributes.position, attributes.padding, width, height);
    const double alpha = hotkeylayer::opacity(time, hotKeyRange->range);
    const GraphicsImage faded = multipliedAlpha(placedRow, {0, 0, 0, alpha});
    if (faded.isEmpty()) return placedRow;
    return faded;
}

} // namespace corvane
