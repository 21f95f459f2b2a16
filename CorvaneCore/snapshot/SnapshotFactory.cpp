#include "CorvaneCore/snapshot/SnapshotFactory.h"

#include "CorvaneCore/snapshot/BackgroundBitmapPainter.h"
#include "CorvaneCore/snapshot/CodeTextExtent.h"
#include "CorvaneCore/snapshot/CodeTextFrame.h"
#include "CorvaneCore/snapshot/FontSubstitutions.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "CorvaneCore/snapshot/SnapshotBitmap.h"
#include "CorvaneCore/snapshot/SnapshotEngine.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"
#include "CorvaneCore/snapshot/ThemeTextStyle.h"
#include "CorvaneCore/snapshot/WindowButtons.h"

#include <cmath>
#include <limits>
#include <utility>

namespace corvane {
namespace {

constexpr double defaultCodeFontSize = 13.0;

SnapshotAttributes withoutOverlay(SnapshotAttributes attributes)
{
    attributes.drawOverlay = false;
    return attributes;
}

SnapshotAttributes withoutFrame(SnapshotAttributes attributes)
{
    attributes.drawIntermediate = false;
    return attributes;
}

// The look of the code bitmap: the size request and the logo belong to the snapshot around it,
// so the bitmap is always laid out at its natural size.
SnapshotAttributes codeBitmapLook(SnapshotAttributes attributes)
{
    attributes.imageSize.reset();
    attributes.drawLogo = false;
    return attributes;
}

// The theme that code is styled with: the font of the text settings, their font name, else
// "Monaco"; their size when above 0, else 13. The theme's own font never applies.
ThemeAttributes codeTheme(const TextAttributes& textAttributes, ThemeAttributes theme)
{
    theme.fontName = textAttributes.nonEmptyFontName().value_or("Monaco");
    theme.fontSize = textAttributes.fontSize > 0 ? textAttributes.fontSize : defaultCodeFontSize;
    return theme;
}

bool hasSizeRequest(const SnapshotAttributes& attributes)
{
    return attributes.imageSize && Layout::parseImageSize(*attributes.imageSize) && attributes.finalSize == wren::Size{0, 0};
}

std::expected<Raster, GraphicsError> renderedOnCanvas(const GraphicsImage& recipe, const Layout& layout)
{
    const wren::Size pixels = layout.pixelCanvasSize();
    if (recipe.isEmpty()) return std::unexpected(GraphicsError::emptyImage);
    return recipe.render(PixelRect{0, 0, static_cast<int>(pixels.width), static_cast<int>(pixels.height)});
}

template <class T>
std::optional<T> valueOf(std::expected<T, SnapshotError> result)
{
    if (!result) return std::nullopt;
    return std::move(*result);
}

wren::Size rectSize(const wren::Rect& rect)
{
    const auto r = rect.standardized();
    return r.size;
}

// The band of the window buttons along the top edge of the frame, `offset.y` below it.
wren::Rect buttonBand(const wren::Rect& frame, const ButtonAttributes& buttons, double shift)
{
    return {frame.minX() + buttons.offset.x + shift, frame.maxY() - buttons.height - buttons.offset.y,
            frame.size.width, buttons.height};
}

// The window frame of a code bitmap: a plain rectangle, with the buttons along its top edge.
void drawWindowFrame(SnapshotBitmap& bitmap, const Layout& layout, const SnapshotAttributes& attributes,
                     const ThemeAttributes& theme)
{
    const auto& frame = attributes.intermediateAttributes;
    const auto color = frame.useThemeColor && theme.backgroundColor ? theme.backgroundColor->rgba : frame.color.rgba;
    const auto rect = layout.intermediateRect.standardized();
    bitmap.fillRect(rect, color);
    if (!frame.drawButtons) return;
    const auto& buttons = frame.buttonAttributes;
    // Rounded content corners would cut into the first button: move the band in by half the radius.
    const double radius = attributes.imageAttributes.borderAttributes.cornerRadius;
    drawWindowButtons(bitmap.painter(), buttons.buttonType, buttonBand(rect, buttons, radius > 0 ? radius * 0.5 : 0));
}

} // namespace

std::optional<QImage> SnapshotFactory::snapshot(const QString& text, const SnapshotAttributes& attributes)
{
    const SnapshotFactory factory(attributes);
    return factory.snapshot(text);
}

SnapshotFactory::SnapshotFactory(SnapshotAttributes attributes) : attributes_(std::move(attributes)) {}

SnapshotFactory::~SnapshotFactory() = default;

std::optional<QImage> SnapshotFactory::backgroundImage(wren::Size size) const
{
    const Layout layout(size, attributes_);
    auto bitmap = SnapshotBitmap::make(rectSize(layout.backgroundImageRect).width,
                                       rectSize(layout.backgroundImageRect).height);
    if (!bitmap) return std::nullopt;
    if (attributes_.drawBackground)
        drawBackground(*bitmap, attributes_.backgroundAttributes, layout.backgroundImageRect);
    if (attributes_.drawIntermediate) {
        const auto& frame = attributes_.intermediateAttributes;
        const auto rect = layout.intermediateRect.standardized();
        bitmap->fillRect(rect, frame.color.rgba);
        // Unlike the code bitmap: never the theme's colour, and the buttons stay at their offset.
        if (frame.drawButtons)
            drawWindowButtons(bitmap->painter(), frame.buttonAttributes.buttonType,
                              buttonBand(rect, frame.buttonAttributes, 0));
    }
    return bitmap->finish();
}

wren::Size SnapshotFactory::size(const QVariant& content) const { return contentSize(content, attributes_); }

wren::Size SnapshotFactory::size(const QVariant& content, const SnapshotAttributes& attributes) const
{
    return contentSize(content, attributes);
}

std::optional<QImage> SnapshotFactory::snapshot(const QString& text) const { return valueOf(snapshotImage(text)); }

std::optional<GraphicsImage> SnapshotFactory::snapshotCIImage(const QString& text) const
{
    const auto attributes = withoutOverlay(attributes_);
    auto content = codeContent(text, attributes);
    if (!content) return std::nullopt;
    SnapshotEngine engine(withoutFrame(attributes));
    engine.prepare(content->naturalSize);
    return engine.render(content->image);
}

std::optional<QImage> SnapshotFactory::snapshot(const QImage& image) const { return valueOf(snapshotImage(image)); }

GraphicsImage SnapshotFactory::snapshotCIImage(const QImage& image) const { return finishCIImage(image, attributes_); }

GraphicsImage SnapshotFactory::snapshotCIImage(const QImage& image, const SnapshotAttributes& attributes) const
{
    return finishCIImage(image, attributes);
}

std::optional<QImage> SnapshotFactory::renderText(const QString& text, const SnapshotAttributes& attributes)
{
    if (const auto checked = checkCodeSize(text, attributes); !checked) return std::nullopt;
    const auto theme = attributes.resolvedThemeAttributes();
    const CodeTextFrame frame(attributedCode(text, attributes.textAttributes, theme));
    const CodeBitmapPlan plan = codeBitmapPlan(frame.suggestedSize(), attributes, 1);
    // The laid out text may come out larger than its estimate (characters the font lacks).
    if (!layoutAroundCode(plan.pixels, attributes)) return std::nullopt;
    return drawCode(frame, plan, theme);
}

std::expected<void, SnapshotError> SnapshotFactory::checkCodeSize(const QString& text,
                                                                  const SnapshotAttributes& attributes)
{
    const CodeBitmapPlan plan = codeBitmapPlan(estimatedCodeTextSize(text, codeFont(attributes)), attributes, 1);
    // A bitmap without pixels is the renderer's to refuse, with its own reason.
    if (!(plan.pixels.width >= 1 && plan.pixels.height >= 1)) return {};
    // The text is highlighted and laid out at its own size even when a size request then scales it
    // into a small canvas, so its own bitmap must stay within the limit too.
    if (plan.pixels.width * plan.pixels.height > maximumCanvasArea)
        return std::unexpected(SnapshotError::canvasTooLarge(plan.pixels));
    if (auto around = layoutAroundCode(plan.pixels, attributes); !around) return std::unexpected(around.error());
    return {};
}

std::expected<void, SnapshotError> SnapshotFactory::checkPictureSize(wren::Size pixels,
                                                                     const SnapshotAttributes& attributes)
{
    if (auto around = layoutAroundCode(pixels, attributes); !around) return std::unexpected(around.error());
    return {};
}

QFont SnapshotFactory::codeFont(const SnapshotAttributes& attributes)
{
    // As the highlighted text will have it, which may be before the first highlight.
    installFontSubstitutions();
    return themeFont(codeTheme(attributes.textAttributes, attributes.resolvedThemeAttributes()), false, false);
}

std::expected<Layout, SnapshotError> SnapshotFactory::layoutAroundCode(wren::Size bitmapPixels,
                                                                       const SnapshotAttributes& attributes)
{
    Layout around(withoutFrame(attributes), bitmapPixels, attributes.imageAttributes.padding);
    if (!around.fitsCanvasLimit()) return std::unexpected(SnapshotError::canvasTooLarge(around.pixelCanvasSize()));
    return around;
}

SnapshotFactory::CodeBitmapPlan SnapshotFactory::codeBitmapPlan(wren::Size textSize,
                                                               const SnapshotAttributes& attributes, double scale)
{
    SnapshotAttributes look = codeBitmapLook(attributes);
    Layout layout(look, textSize, look.textAttributes.padding);
    const auto rect = (look.drawIntermediate ? layout.intermediateRect : layout.backgroundImageRect).standardized();
    return {std::move(look), std::move(layout), rect, bitmapPixels(rect.size, scale)};
}

std::optional<QImage> SnapshotFactory::drawCode(const CodeTextFrame& frame, const CodeBitmapPlan& plan,
                                                const ThemeAttributes& theme)
{
    auto bitmap = SnapshotBitmap::make(plan.pixels.width, plan.pixels.height);
    if (!bitmap) return std::nullopt;
    drawCodeInto(*bitmap, frame, plan, theme);
    return bitmap->finish();
}

std::optional<Raster> SnapshotFactory::drawCodeRaster(const CodeTextFrame& frame, const CodeBitmapPlan& plan,
                                                      const ThemeAttributes& theme)
{
    const wren::Size& pixels = plan.pixels;
    // The limits of a bitmap of its own: at least a pixel a side, bytes that Qt can count.
    if (!(pixels.width >= 1 && pixels.height >= 1) || pixels.width * pixels.height * 4 > std::numeric_limits<int>::max())
        return std::nullopt;
    // Drawn straight into the raster that the engine reads (clear to begin with): no second copy
    // of the code.
    Raster raster({0, 0, static_cast<int>(pixels.width), static_cast<int>(pixels.height)});
    {
        auto bitmap = SnapshotBitmap::over(raster);
        if (!bitmap) return std::nullopt;
        drawCodeInto(*bitmap, frame, plan, theme);
        bitmap->finish();
    }
    raster.reverseRows();
    return raster;
}

void SnapshotFactory::drawCodeInto(SnapshotBitmap& bitmap, const CodeTextFrame& frame, const CodeBitmapPlan& plan,
                                   const ThemeAttributes& theme)
{
    const Layout& layout = plan.layout;
    // Drawn in layout units, scaled to the pixels the snapshot shows the bitmap at.
    bitmap.concatenate(AffineTransform::scale(plan.pixels.width / std::trunc(plan.rect.size.width),
                                              plan.pixels.height / std::trunc(plan.rect.size.height)));
    // The bitmap holds only its rectangle of the canvas: bring that rectangle to its origin.
    bitmap.concatenate(AffineTransform::translation(-plan.rect.minX(), -plan.rect.minY()));
    if (plan.look.drawIntermediate) {
        bitmap.concatenate(layout.intermediateTransform);
        drawWindowFrame(bitmap, layout, plan.look, theme);
        if (const auto back = layout.intermediateTransform.inverted()) bitmap.concatenate(*back);
    }
    bitmap.concatenate(layout.contentTransform);
    frame.draw(bitmap.painter(), layout.contentRect);
}

wren::Size SnapshotFactory::bitmapPixels(wren::Size size, double scale)
{
    // Whole pixels, as a bitmap context truncates its size; a scaled bitmap takes the nearest.
    const double width = std::trunc(size.width), height = std::trunc(size.height);
    if (scale == 1) return {width, height};
    return {std::max(1.0, std::round(width * scale)), std::max(1.0, std::round(height * scale))};
}

std::expected<SnapshotFactory::CodeContent, SnapshotError> SnapshotFactory::codeContent(const QString& text,
                                                                                       const SnapshotAttributes& attributes)
{
    if (auto checked = checkCodeSize(text, attributes); !checked) return std::unexpected(checked.error());
    const auto theme = attributes.resolvedThemeAttributes();
    const CodeTextFrame frame(attributedCode(text, attributes.textAttributes, theme));
    const CodeBitmapPlan naturalPlan = codeBitmapPlan(frame.suggestedSize(), attributes, 1);
    const wren::Size natural = naturalPlan.pixels;
    if (!(natural.width >= 1 && natural.height >= 1)) return std::unexpected(SnapshotError::nothingToDraw());
    // The snapshot around a bitmap of that size tells how large the code is shown: drawn at that
    // scale, a size request enlarges or reduces the text itself rather than its pixels. The laid
    // out text may still come out larger than its estimate (characters the font lacks).
    const auto around = layoutAroundCode(natural, attributes);
    if (!around) return std::unexpected(around.error());
    const double shown = around->contentRect.standardized().size.width / natural.width;
    // Within half a pixel of its own size the bitmap is drawn as it is.
    const double scale = std::isfinite(shown) && shown > 0 && std::abs(shown - 1) * natural.width >= 0.5 ? shown : 1;
    auto raster = drawCodeRaster(frame, scale == 1 ? naturalPlan : codeBitmapPlan(frame.suggestedSize(), attributes, scale),
                                 theme);
    if (!raster) return std::unexpected(SnapshotError::nothingToDraw());
    return CodeContent{GraphicsImage::fromRaster(std::move(*raster)), natural};
}

std::expected<QImage, SnapshotError> SnapshotFactory::finish(const GraphicsImage& content,
                                                             const SnapshotAttributes& attributes,
                                                             std::optional<wren::Size> naturalSize)
{
    auto rendered = finishRaster(content, attributes, naturalSize);
    if (!rendered) return std::unexpected(rendered.error());
    return std::move(*rendered).toQImage();
}

std::expected<Raster, SnapshotError> SnapshotFactory::finishRaster(const GraphicsImage& content,
                                                                   const SnapshotAttributes& attributes,
                                                                   std::optional<wren::Size> naturalSize)
{
    // The frame of a code snapshot is in its bitmap already; an image content never gets one.
    SnapshotEngine engine(withoutFrame(attributes));
    // A bitmap drawn at the size it is shown at is laid out as its natural size would be.
    if (naturalSize) engine.prepare(*naturalSize);
    const GraphicsImage recipe = engine.render(content);
    if (engine.layout() && !engine.layout()->fitsCanvasLimit())
        return std::unexpected(SnapshotError::canvasTooLarge(engine.layout()->pixelCanvasSize()));
    // A snapshot shows what its layers cover; one of a requested size is that size, clear where
    // nothing is drawn.
    auto rendered = hasSizeRequest(attributes) ? renderedOnCanvas(recipe, *engine.layout()) : recipe.render();
    if (!rendered) return std::unexpected(SnapshotError::nothingToDraw());
    return std::move(*rendered);
}

std::expected<QImage, SnapshotError> SnapshotFactory::snapshotImage(const QString& text) const
{
    const auto attributes = withoutOverlay(attributes_);
    auto content = codeContent(text, attributes);
    if (!content) return std::unexpected(content.error());
    return finish(content->image, attributes, content->naturalSize);
}

std::expected<QImage, SnapshotError> SnapshotFactory::snapshotImage(const QImage& image) const
{
    if (image.isNull()) return std::unexpected(SnapshotError::nothingToDraw());
    return finish(GraphicsImage::fromPicture(image), attributes_);
}

std::expected<QImage, SnapshotError> SnapshotFactory::snapshotImage(QImage&& image) const
{
    if (image.isNull()) return std::unexpected(SnapshotError::nothingToDraw());
    return finish(GraphicsImage::fromPicture(std::move(image)), attributes_);
}

GraphicsImage SnapshotFactory::finishCIImage(const QImage& image, const SnapshotAttributes& attributes)
{
    // The frame of a code snapshot is in its bitmap already; an image content never gets one.
    SnapshotEngine engine(withoutFrame(attributes));
    return engine.render(GraphicsImage::fromRaster(Raster::fromQImage(image)));
}

std::optional<QImage> SnapshotFactory::finishCGImage(const QImage& image, const SnapshotAttributes& attributes)
{
    return valueOf(finish(GraphicsImage::fromPicture(image), attributes));
}

std::optional<Raster> SnapshotFactory::finishedRaster(const QImage& image, const SnapshotAttributes& attributes)
{
    return valueOf(finishRaster(GraphicsImage::fromPicture(image), attributes));
}

std::optional<QImage> SnapshotFactory::finishCGImage(QImage&& image, const SnapshotAttributes& attributes)
{
    return valueOf(finish(GraphicsImage::fromPicture(std::move(image)), attributes));
}

std::optional<Raster> SnapshotFactory::finishedRaster(QImage&& image, const SnapshotAttributes& attributes)
{
    return valueOf(finishRaster(GraphicsImage::fromPicture(std::move(image)), attributes));
}

wren::Size SnapshotFactory::contentSize(const QVariant& content, const SnapshotAttributes& attributes)
{
    switch (content.typeId()) {
    case QMetaType::QString: {
        const CodeTextFrame frame(attributedCode(content.toString(), attributes.textAttributes,
                                                 attributes.resolvedThemeAttributes()));
        const Layout layout(attributes, frame.suggestedSize(), attributes.textAttributes.padding);
        return rectSize(layout.backgroundImageRect);
    }
    case QMetaType::QImage: {
        const auto image = content.value<QImage>();
        const Layout layout(withoutFrame(attributes),
                            {static_cast<double>(image.width()), static_cast<double>(image.height())},
                            attributes.imageAttributes.padding);
        return rectSize(layout.backgroundImageRect);
    }
    default:
        return {0, 0};
    }
}

HighlightedText SnapshotFactory::attributedCode(const QString& text, const TextAttributes& textAttributes,
                                                const ThemeAttributes& theme)
{
    return SyntaxHighlight::shared().highlight(text, QString::fromStdString(textAttributes.language),
                                               codeTheme(textAttributes, theme));
}

} // namespace corvane
