#include "CorvaneCore/snapshot/Layout.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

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

bool isUsableSide(double side) { return std::isfinite(side) && side > 0; }

double clampedSide(double side) { return std::min(side, maximumRequestedSide); }

// A size made through the ratio, brought down, keeping the ratio, until neither side exceeds the
// maximum; no value when a side is then not finite and above 0.
std::optional<wren::Size> sizeWithRatio(wren::Size size, double ratio)
{
    if (size.width > maximumRequestedSide) size = {maximumRequestedSide, maximumRequestedSide / ratio};
    if (size.height > maximumRequestedSide) size = {maximumRequestedSide * ratio, maximumRequestedSide};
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
    if (width && height) return {clampedSide(*width), clampedSide(*height)};
    if (ratio) {
        // A ratio is used only when the side it gives is usable; else it is left out.
        std::optional<wren::Size> size;
        if (width)
            size = sizeWithRatio({*width, *width / *ratio}, *ratio);
        else if (height)
            size = sizeWithRatio({*ratio * *height, *height}, *ratio);
        else
            size = sizeWithRatio({naturalSize.width, naturalSize.width / *ratio}, *ratio);
        if (size) return *size;
    }
    if (width) return {clampedSide(*width), naturalSize.height};
    if (height) return {naturalSize.width, clampedSide(*height)};
    return naturalSize;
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
