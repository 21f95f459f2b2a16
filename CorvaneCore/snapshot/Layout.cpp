#include "CorvaneCore/snapshot/Layout.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <numbers>

namespace corvane {
namespace {

// The C locale as a locale object, made once: strtod_l reads "." as the decimal point whatever
// the process locale is, and reading never changes global state.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The whole text as strtod reads a number in the C locale (signs, exponents, hexadecimal
// floating point, "inf" and "nan" included); white space around it or anything after it makes
// it no number.
std::optional<double> parseNumber(std::string_view text)
{
    if (text.empty() || text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double number = strtod_l(copy.c_str(), &end, cLocale());
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return number;
}

// Only a finite number above 0 can size a canvas; zero, negative and non-finite items would ask
// for an empty or unbounded one.
std::optional<double> parseSide(std::string_view text)
{
    const auto number = parseNumber(text);
    if (!number || !std::isfinite(*number) || *number <= 0) return std::nullopt;
    return number;
}

std::string lowerCased(std::string_view text)
{
    std::string lower(text);
    for (char& character : lower)
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    return lower;
}

// Rectangles of the layout, as the canvas geometry treats them (standardised sides).
wren::Rect unitedRect(const wren::Rect& first, const wren::Rect& second)
{
    const double minX = std::min(first.minX(), second.minX());
    const double minY = std::min(first.minY(), second.minY());
    return {minX, minY, std::max(first.maxX(), second.maxX()) - minX, std::max(first.maxY(), second.maxY()) - minY};
}

bool containsRect(const wren::Rect& outer, const wren::Rect& inner)
{
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && inner.maxX() <= outer.maxX()
        && inner.maxY() <= outer.maxY();
}

wren::Point offsetPoint(const wren::Point& point, const wren::Point& by) { return {point.x + by.x, point.y + by.y}; }

// The box of the content rectangle (0, 0, width, height) turned about its centre.
wren::Rect rotatedBounds(const wren::Size& size, double degrees)
{
    const wren::Rect box(0, 0, size.width, size.height);
    if (degrees == 0) return box.standardized();
    const double angle = degrees * std::numbers::pi / 180;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    const wren::Point centre = box.center();
    constexpr double far = std::numeric_limits<double>::infinity();
    double minX = far, minY = far, maxX = -far, maxY = -far;
    for (const wren::Point corner : {wren::Point{0, 0}, wren::Point{size.width, 0}, wren::Point{size.width, size.height},
                                     wren::Point{0, size.height}}) {
        const double dx = corner.x - centre.x;
        const double dy = corner.y - centre.y;
        const double x = centre.x + dx * cosine - dy * sine;
        const double y = centre.y + dx * sine + dy * cosine;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool isBottomPosition(Position position)
{
    return position == Position::bottomLeft || position == Position::bottomCenter || position == Position::bottomRight;
}

// The height of the band that the logo takes, with its vertical padding; 0 without a logo.
double logoBand(const SnapshotAttributes& attributes, double availableWidth)
{
    if (!attributes.drawLogo || !attributes.logoAttributes.hasLogoImage()) return 0;
    const auto& logo = attributes.logoAttributes;
    return logo.padding.vertical() + Layout::logoSize(logo, availableWidth).height;
}

// The logo in the canvas rectangle; middle positions sit like top ones, and right positions keep
// both horizontal paddings from the right edge.
wren::Rect logoRectangle(const SnapshotAttributes& attributes, const wren::Rect& canvas, const wren::Point& contentOrigin)
{
    if (!attributes.drawLogo || !attributes.logoAttributes.hasLogoImage()) return {contentOrigin, {0, 0}};
    const auto& logo = attributes.logoAttributes;
    const wren::Size size = Layout::logoSize(logo, canvas.size.width);
    const Padding& padding = logo.padding;
    double x = canvas.minX() + padding.leading;
    switch (logo.position) {
    case Position::topCenter:
    case Position::middleCenter:
    case Position::bottomCenter: x = canvas.midX() - size.width * 0.5; break;
    case Position::topRight:
    case Position::middleRight:
    case Position::bottomRight: x = canvas.maxX() - size.width - padding.horizontal(); break;
    default: break;
    }
    const double y = isBottomPosition(logo.position) ? canvas.minY() + padding.bottom
                                                     : canvas.maxY() - padding.top - size.height;
    return {x, y, size.width, size.height};
}

bool isUsableSide(double side) { return std::isfinite(side) && side > 0; }

// A size made through the ratio; no value when a side is not finite and above 0.
std::optional<wren::Size> sizeWithRatio(wren::Size size)
{
    if (!isUsableSide(size.width) || !isUsableSide(size.height)) return std::nullopt;
    return size;
}

} // namespace

std::optional<ImageSizeRequest> Layout::parseImageSize(std::string_view text)
{
    bool hasItem = false;
    ImageSizeRequest request;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = lowerCased(text.substr(start, comma - start));
        start = comma + 1;
        if (item.empty()) continue;
        hasItem = true;
        if (item.size() < 2 || item[1] != '=') continue;
        std::optional<double>* field = nullptr;
        switch (item[0]) {
        case 'r': field = &request.ratio; break;
        case 'w': field = &request.width; break;
        case 'h': field = &request.height; break;
        default: continue;
        }
        if (const auto side = parseSide(std::string_view(item).substr(2))) *field = side;
    }
    if (!hasItem) return std::nullopt;
    return request;
}

wren::Size Layout::requestedSize(const std::optional<std::string>& imageSize, wren::Size naturalSize)
{
    if (!imageSize) return naturalSize;
    const auto request = parseImageSize(*imageSize);
    if (!request) return naturalSize;
    const auto& [ratio, width, height] = *request;
    if (width && height) return {*width, *height};
    if (ratio) {
        // A ratio is used only when the side it gives is usable; else it is left out.
        std::optional<wren::Size> size;
        if (width)
            size = sizeWithRatio({*width, *width / *ratio});
        else if (height)
            size = sizeWithRatio({*ratio * *height, *height});
        else
            size = sizeWithRatio({naturalSize.width, naturalSize.width / *ratio});
        if (size) return *size;
    }
    if (width) return {*width, naturalSize.height};
    if (height) return {naturalSize.width, *height};
    return naturalSize;
}

Layout::Layout(const SnapshotAttributes& attributes, wren::Size contentSize, const Padding& room)
{
    // An overlay with inner shapes shows the content inside its outer shape, which sizes it: the
    // part of the shape within the overlay picture, whatever the stored corners say.
    const wren::Size content = attributes.hasOverlay()
        ? attributes.overlayAttributes.clampedToPicture().outerShape.boundingBox().size
        : contentSize;
    const double width = content.width;
    const double height = content.height;

    wren::Rect natural;
    wren::Rect window;
    if (!attributes.drawIntermediate) {
        const wren::Rect padded(-room.leading, -room.bottom, width + room.horizontal(), height + room.vertical());
        const wren::Rect turned = rotatedBounds(content, attributes.imageAttributes.imageEffectsAttributes.rotation);
        natural = containsRect(padded, turned) ? padded : unitedRect(padded, turned);
    } else {
        const auto& frame = attributes.intermediateAttributes;
        const double titleBand = frame.drawButtons ? frame.buttonAttributes.height : 0;
        window = {-room.leading, -room.bottom, width + room.horizontal(), height + room.vertical() + titleBand};
        const Padding& padding = attributes.imageAttributes.padding;
        natural = {window.origin.x - padding.leading, window.origin.y - padding.bottom,
                   window.size.width + padding.horizontal(), window.size.height + padding.vertical()};
    }

    const bool logoBelow = isBottomPosition(attributes.logoAttributes.position);
    const double band = logoBand(attributes, natural.size.width);
    if (logoBelow) natural.origin.y -= band;
    natural.size.height += band;

    const wren::Point shift{-natural.minX(), -natural.minY()};
    naturalSize = natural.size;
    const wren::Point contentOrigin = shift;
    const wren::Point windowOrigin = offsetPoint(window.origin, shift);
    const wren::Point canvasOrigin = offsetPoint(natural.origin, shift);

    const wren::Size requested = requestedSize(attributes, naturalSize);
    if (requested == naturalSize) {
        backgroundImageRect = {canvasOrigin, naturalSize};
        intermediateRect = {windowOrigin, window.size};
        contentRect = {contentOrigin, content};
        logoRect = logoRectangle(attributes, backgroundImageRect, contentOrigin);
        return;
    }

    // Fitted into the requested canvas: the area left beside the logo band holds frame and content.
    backgroundImageRect = {canvasOrigin, requested};
    const double fittedBand = logoBand(attributes, requested.width);
    const wren::Rect available(canvasOrigin.x, canvasOrigin.y + (logoBelow ? fittedBand : 0), requested.width,
                               requested.height - fittedBand);
    const double scale = std::min(std::fabs(requested.width) / std::fabs(naturalSize.width),
                                  std::fabs(requested.height) / std::fabs(naturalSize.height));
    const auto fit = [scale](wren::Size size) { return wren::Size{size.width * scale, size.height * scale}; };
    const wren::Point middle = available.center();

    // A frame with a title band keeps the content's unscaled offset from the frame's centre.
    wren::Point offset;
    if (attributes.drawIntermediate) {
        const wren::Point windowCentre = wren::Rect(windowOrigin, window.size).center();
        const wren::Point contentCentre = wren::Rect(contentOrigin, content).center();
        offset = {windowCentre.x - contentCentre.x, windowCentre.y - contentCentre.y};
        const wren::Size fittedWindow = fit(window.size);
        intermediateRect = {fittedWindow.origin(middle), fittedWindow};
    } else {
        intermediateRect = {windowOrigin, window.size};
    }
    const wren::Size fittedContent = fit(content);
    const wren::Point contentCorner = fittedContent.origin(middle);
    contentRect = {{contentCorner.x - offset.x, contentCorner.y - offset.y}, fittedContent};
    logoRect = logoRectangle(attributes, backgroundImageRect, contentOrigin);
}

wren::Size Layout::pixelCanvasSize() const
{
    const auto side = [](double value) { return std::max(1.0, std::round(value)); };
    const wren::Rect canvas = backgroundImageRect.standardized();
    if (!(canvas.size.width > 0 && canvas.size.height > 0)) return {0, 0};
    return {side(canvas.size.width), side(canvas.size.height)};
}

bool Layout::fitsCanvasLimit() const
{
    const wren::Size pixels = pixelCanvasSize();
    return std::isfinite(pixels.width) && std::isfinite(pixels.height)
        && pixels.width * pixels.height <= maximumCanvasArea;
}

Layout::Layout(wren::Size size, const SnapshotAttributes& attributes)
{
    if (attributes.drawBackground) {
        backgroundImageRect = {0, 0, size.width, size.height};
        intermediateRect = {20, 20, size.width - 40, size.height - 40};
    } else {
        intermediateRect = {0, 0, size.width, size.height};
    }
}

wren::Size Layout::logoSize(const std::optional<Image>& logo, double scale, const Padding& padding,
                            double availableWidth)
{
    if (!logo || !logo->hasPicture()) return {0, 0};
    const double width = logo->picture->width() * scale;
    const double height = logo->picture->height() * scale;
    const double room = availableWidth - padding.horizontal();
    const double maximumHeight = maximumLogoSize.height;
    if (room >= width && height < maximumHeight) return {width, height};
    // The logo only shrinks, and never below nothing when the room is less than the padding.
    const double factor = std::max(0.0, std::min(maximumHeight / height, room / width));
    return {width * factor, height * factor};
}

} // namespace corvane
