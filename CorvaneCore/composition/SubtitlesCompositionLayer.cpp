/*
 * Draws the subtitles of one frame as a single image. image() takes time and style from the
 * request, picks the running subtitles, and has textImage draw and pad each one before it is
 * placed in the frame and stacked on the others. The extent of that stack, padding included, then
 * sets the size of the one box made by background(). A step that has nothing to draw answers with
 * no image, which callers skip.
 */
#include "CorvaneCore/composition/SubtitlesCompositionLayer.h"

#include "CorvaneCore/composition/AnchoredPlacement.h"
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/imaging/ImageHelpers.h"
#include "CorvaneCore/imaging/UserInterfaceFont.h"
#include "CorvaneCore/model/movie/SubtitlesAttributes.h"

#include <QFontDatabase>

#include <cmath>

namespace corvane {

namespace {

// Used when a font record has no positive size.
constexpr double kDefaultFontSize = 16;
constexpr double kBackgroundBrightness = 0.2;
constexpr double kCornerRadiusPerHeight = 0.1;

bool isDrawableSize(double width, double height)
{
    // The finite test is needed besides the sign test, as infinity is greater than zero too.
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

// The record's face, or the user-interface face when no installed family has its name. A
// subtitle of several lines is a centred paragraph; with no width given it wraps at line feeds
// only.
AttributedText attributedText(const std::string& text, const Font& font)
{
    const QString family = QString::fromStdString(font.name);
    // Installation is checked first because Qt would otherwise substitute a face of its own choice
    // for an unknown family.
    QFont qFont(!family.isEmpty() && QFontDatabase::hasFamily(family) ? family : userInterfaceFontFamily());
    setFontPixelSize(qFont, font.size > 0 ? font.size : kDefaultFontSize);
    qFont.setBold(font.has(FontTrait::bold));
    qFont.setItalic(font.has(FontTrait::italic));
    return AttributedText{QString::fromStdString(text), qFont, font.color.rgba, {}, Qt::AlignHCenter};
}

} // namespace

SubtitlesCompositionLayer::SubtitlesCompositionLayer(std::shared_ptr<const CompositionRequest> frameRequest,
                                                     std::optional<GraphicsImage> frameSoFar)
    : request(std::move(frameRequest)), sourceImage(std::move(frameSoFar))
{
}

std::optional<GraphicsImage> SubtitlesCompositionLayer::image() const
{
    if (!request) return std::nullopt;
    const auto* instruction = CorvaneVideoCompositionInstruction::of(request->instruction());
    if (!instruction || !instruction->movieAttributes) return std::nullopt;
    // This size is the unit for placement and for padding, so a frame without area is refused
    // before any drawing.
    const double width = instruction->internalrenderSize.width, height = instruction->internalrenderSize.height;
    if (!isDrawableSize(width, height)) return std::nullopt;

    const SubtitlesAttributes& style = instruction->movieAttributes->subtitlesAttributes;
    std::optional<GraphicsImage> combined;
    const RationalTime time = request->compositionTime();
    // A movie may hold a hundred thousand subtitles: the index gives the few that may show.
    for (const std::size_t position : instruction->subtitleTimes().runningAt(time)) {
        // The position is used unchecked, so the index must have been built from this same list of
        // subtitles.
        const SubtitleAttributes& subtitle = style.subtitles[position];
        // The index only narrows the candidates; this test decides.
        if (!subtitle.showsAt(time)) continue;
        const std::optional<GraphicsImage> text = textImage(subtitle, style, width, height);
        if (!text) continue;
        const GraphicsImage image = placedInFrame(*text, style.position, style.margin, width, height);
        // Each image goes over those before it, so where subtitles overlap, the later one in the
        // index's order is on top.
        combined = combined ? image.compositedOver(*combined) : image;
    }
    if (!combined) return std::nullopt;
    // If no box can be made, the text is still returned without one.
    if (const auto box = background(style, combined->extent())) return combined->compositedOver(*box);
    return combined;
}

std::optional<GraphicsImage> SubtitlesCompositionLayer::textImage(const SubtitleAttributes& subtitle,
                                                                  const SubtitlesAttributes& style, double width,
                                                                  double height) const
{
    // A subtitle's own font replaces the default as a whole; single properties are not merged.
    const AttributedText text = attributedText(subtitle.text, subtitle.font.value_or(style.defaultFont));
    const GraphicsImage drawn = GraphicsImage::attributedText(text);
    if (drawn.isEmpty()) return std::nullopt;

    // The drawing is rounded out to whole pixels; centre it on the text's own bounds and cut
    // it to them, so that the padding counts from the glyphs' box.
    const UnwrappedTextLayout laidOut = layOutUnwrapped(text);
    const ImageRect bounds{0, 0, laidOut.width, laidOut.height};
    if (bounds.isEmpty()) return std::nullopt;
    const ImageRect e = drawn.extent();
    // Subtracting the minimum first brings the drawing to the origin, then half the difference
    // centres it. A drawing 102 wide for text 100.4 wide starts at -0.8, ends at 101.2, and is cut
    // to 0 to 100.4.
    const GraphicsImage fitted = drawn.translated((bounds.width - e.width) / 2 - e.minX(),
                                                  (bounds.height - e.height) / 2 - e.minY())
                                     .cropped(bounds);

    const Padding& p = style.padding;
    if (p.top == 0 && p.leading == 0 && p.bottom == 0 && p.trailing == 0) return fitted;
    const ImageRect f = fitted.extent();
    // Padding is a fraction of the frame. With width 1920 and 0.01 on both sides, text from 0 to
    // 400 becomes a box from -19.2 to 419.2. The bottom padding lowers minY, as y grows upwards
    // here.
    const ImageRect padded{f.minX() - p.leading * width, f.minY() - p.bottom * height,
                           f.width + (p.leading + p.trailing) * width, f.height + (p.bottom + p.top) * height};
    // Negative padding can use up the whole box, which leaves nothing to show.
    if (padded.isEmpty()) return std::nullopt;
    // The transparent rectangle adds no colour; it only widens the extent, from which placement
    // and background are worked out.
    return fitted.compositedOver(GraphicsImage::constantColor(RgbaColor{0, 0, 0, 0}).cropped(padded));
}

std::optional<GraphicsImage> SubtitlesCompositionLayer::background(const SubtitlesAttributes& style,
                                                                   const ImageRect& extent) const
{
    GraphicsImage box;
    switch (style.backgroundType) {
    case SubtitlesAttributes::BackgroundType::none:
        return std::nullopt;
    case SubtitlesAttributes::BackgroundType::color:
        // Drawn with square corners, since both kinds of box are rounded together at the end.
        box = roundedRectangle(extent, style.backgroundColor.rgba, 0);
        break;
    case SubtitlesAttributes::BackgroundType::blur:
        if (!sourceImage) return std::nullopt;
        // The frame is cut first so that only what lies behind the text is blurred, and cut again
        // because blurring spreads past the edges.
        box = gaussianBlurred(colorControls(sourceImage->cropped(extent), std::nullopt, kBackgroundBrightness,
                                            std::nullopt),
                              style.backgroundBlurValue)
                  .cropped(extent);
        break;
    }
    if (box.isEmpty()) return std::nullopt;
    // The radius follows the height of the whole box: 120 high gives 12, so stacked subtitles get
    // rounder corners than a single line.
    return withRoundedCorners(box, kCornerRadiusPerHeight * extent.height, 0);
}

} // namespace corvane
