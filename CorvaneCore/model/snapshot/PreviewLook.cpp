#include "CorvaneCore/model/snapshot/PreviewLook.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace corvane {
namespace {

// The text at the path of object keys, if there is one.
const std::string* textAt(const Json& stored, std::initializer_list<std::string_view> path)
{
    const Json* value = &stored;
    for (const std::string_view key : path) {
        if (!value->is_object()) return nullptr;
        const auto found = value->find(std::string(key));
        if (found == value->end()) return nullptr;
        value = &*found;
    }
    return value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// The picture the text gives, into an image that the look holds (pictures left out, it holds one
// without picture wherever the record has a text).
void readWhole(const std::string* text, std::optional<Image>& image)
{
    if (text && image) *image = Image::fromString(*text);
}

// The same no larger than the view needs; the factor it shrank by (stored width over read width).
double readShown(const std::string* text, std::optional<Image>& image, QSize shown)
{
    if (!text || !image) return 1;
    ShownImage read = shownImageFromString(*text, shown);
    *image = std::move(read.image);
    if (!image->hasPicture() || image->picture->width() == 0) return 1;
    return static_cast<double>(read.storedSize.width()) / image->picture->width();
}

} // namespace

std::optional<SnapshotAttributes> previewLookOf(const Json& stored, QSize shown)
{
    SnapshotAttributes look{};
    {
        const SkippedPictureDecoding pictures; // read below, each as it is shown
        if (!decodeValue(stored, look)) return std::nullopt;
    }
    readWhole(textAt(stored, {"imageAttributes", "image"}), look.imageAttributes.image);
    readWhole(textAt(stored, {"overlayAttributes", "image"}), look.overlayAttributes.image);
    readShown(textAt(stored, {"backgroundAttributes", "imageAttributes", "image"}),
              look.backgroundAttributes.imageAttributes.image, shown);
    look.logoAttributes.scale *= readShown(textAt(stored, {"logoAttributes", "logo"}), look.logoAttributes.logo, shown);
    return look;
}

} // namespace corvane
