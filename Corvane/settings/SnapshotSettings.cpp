/*
 * Holds the settings record: its defaults, its encoding and its files. Reading goes from bytes
 * through a property list and JSON to decodeValue; writing runs the same path backwards from
 * encodeValue. Failures at any stage come back as a PropertyListError instead of a partly filled
 * record. Size limits apply on both ways, and writing checks its limit before the file is touched.
 */
#include "Corvane/settings/SnapshotSettings.h"

#include "Corvane/settings/PropertyListBridge.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/values/PictureEncodingBudget.h"
#include "commons/files/FileUtils.h"
#include "platform/system/RegularFile.h"

#include <system_error>

namespace corvane {

// Every new record starts with an id of its own; decodeValue replaces it with the stored one.
SnapshotSettings::SnapshotSettings() : id(wren::FileUtils::uuidString()) {}

SnapshotSettings SnapshotSettings::makeBuiltInDefault()
{
    SnapshotSettings settings;
    settings.snapshotAttributes = BuiltInSnapshotAttributes::defaultValue();
    return settings;
}

// Puts the record's own theme and logo over those in the snapshot attributes, in a copy. The theme
// replaces the inner one even when the record has none, the logo only when present. Without
// snapshot attributes plain defaults are returned and the record's theme and logo are not
// consulted.
SnapshotAttributes SnapshotSettings::effectiveSnapshotAttributes() const
{
    if (!snapshotAttributes) return SnapshotAttributes();
    SnapshotAttributes attributes = *snapshotAttributes;
    attributes.themeAttributes = themeAttributes;
    if (logoAttibutes) attributes.logoAttributes = *logoAttibutes;
    return attributes;
}

// Clears what belongs to one particular picture or movie: annotations, effects, subtitles and the
// trim. Styling such as background, window and fonts stays. Absent parts stay absent.
void SnapshotSettings::resetContentAttributes()
{
    if (snapshotAttributes) {
        snapshotAttributes->annotationsAttributes.hasAnnotations = false;
        snapshotAttributes->annotationsAttributes.annotations.clear();
    }
    if (movieAttributes) {
        movieAttributes->effects.clear();
        movieAttributes->videoCommentAttributes.effects.clear();
        movieAttributes->hasSubstitles = false;
        movieAttributes->subtitlesAttributes = SubtitlesAttributes();
        movieAttributes->startTime = MediaTime::zero();
        movieAttributes->endTime = MediaTime::zero();
    }
}

// Only the id and the name are required. The keys are the stored format, so they must match
// encodeValue letter for letter, including the spelling of "logoAttibutes".
DecodeStatus decodeValue(const Json& json, SnapshotSettings& value)
{
    KeyedReader in(json);
    in.required("id", value.id).required("name", value.name);
    in("thumbnail", value.thumbnail)("presetBuiltInName", value.presetBuiltInName);
    in("snapshotAttributes", value.snapshotAttributes)("animationAttributes", value.animationAttributes);
    in("movieAttributes", value.movieAttributes)("logoAttibutes", value.logoAttibutes);
    in("themeAttributes", value.themeAttributes);
    return in.finish();
}

Encoded encodeValue(const SnapshotSettings& value)
{
    KeyedWriter out;
    out("id", value.id)("name", value.name)("thumbnail", value.thumbnail)("presetBuiltInName", value.presetBuiltInName);
    out("snapshotAttributes", value.snapshotAttributes)("animationAttributes", value.animationAttributes);
    out("movieAttributes", value.movieAttributes)("logoAttibutes", value.logoAttibutes);
    out("themeAttributes", value.themeAttributes);
    return std::move(out).finish();
}

std::expected<SnapshotSettings, PropertyListError> SnapshotSettings::fromPropertyList(std::string_view bytes)
{
    auto json = jsonFromPropertyList(bytes);
    if (!json) return std::unexpected(std::move(json.error()));
    SnapshotSettings settings;
    if (auto status = decodeValue(*json, settings); !status)
        return std::unexpected(PropertyListError::fromDecoding(status.error()));
    return settings;
}

std::expected<std::string, PropertyListError> SnapshotSettings::propertyList() const
{
    auto json = encodeValue(*this);
    if (!json) return std::unexpected(PropertyListError::fromEncoding(json.error()));
    return propertyListFromJson(*json);
}

// A lower bound for the pictures' share of the file, found without encoding the record. Both logos
// count because encodeValue writes both. The sum must not exceed the real size, or
// filePropertyList would refuse a record that fits.
std::size_t SnapshotSettings::filePictureBytesAtLeast() const
{
    std::size_t bytes = logoAttibutes ? fileTextBytesAtLeast(logoAttibutes->logo) : 0;
    if (snapshotAttributes) {
        bytes += fileTextBytesAtLeast(snapshotAttributes->backgroundAttributes.imageAttributes.image);
        bytes += fileTextBytesAtLeast(snapshotAttributes->logoAttributes.logo);
        bytes += fileTextBytesAtLeast(snapshotAttributes->imageAttributes.image);
        bytes += fileTextBytesAtLeast(snapshotAttributes->overlayAttributes.image);
    }
    return bytes;
}

// Checks the limit three times: by the cheap lower bound, by a budget while the pictures are
// encoded, and by the finished text, which may be exactly maximumBytes long. The limit must not be
// negative, as it is cast to an unsigned size.
std::expected<std::string, PropertyListError> SnapshotSettings::filePropertyList(qint64 maximumBytes) const
{
    if (filePictureBytesAtLeast() > static_cast<std::size_t>(maximumBytes))
        return std::unexpected(PropertyListError::ofTooLarge(maximumBytes));
    // Nothing is handed this object, so it has to stay alive in this scope while propertyList()
    // runs.
    const PictureEncodingBudget pictures(static_cast<std::size_t>(maximumBytes));
    auto xml = propertyList();
    // The budget is asked before the result is looked at, so an overrun is reported as too large
    // even when encoding failed.
    if (pictures.exceeded() || (xml && std::ssize(*xml) > maximumBytes))
        return std::unexpected(PropertyListError::ofTooLarge(maximumBytes));
    return xml;
}

std::expected<QByteArray, PropertyListError> SnapshotSettings::readBytes(const std::filesystem::path& file,
                                                                         qint64 maximumBytes)
{
    // A regular file only, within the size limit: a device or a pipe named as a settings file is
    // refused, never read without end or waited on.
    int systemError = 0;
    // With an error code, absolute() reports failure by an empty path, and the path as given is
    // used instead.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
    auto bytes = readRegularFile(absolute.empty() ? file : absolute, maximumBytes, &systemError);
    if (!bytes) return std::unexpected(PropertyListError::fromReading(bytes.error(), systemError, maximumBytes));
    return std::move(*bytes);
}

std::expected<SnapshotSettings, PropertyListError> SnapshotSettings::read(const std::filesystem::path& file)
{
    const auto bytes = readBytes(file);
    if (!bytes) return std::unexpected(bytes.error());
    // The view points into `bytes`, which lives until the parsing is done.
    return fromPropertyList(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

// The whole text is made first, so a record that cannot be encoded or is too large leaves an
// existing file as it was.
std::expected<void, PropertyListError> SnapshotSettings::write(const std::filesystem::path& file) const
{
    auto xml = filePropertyList();
    if (!xml) return std::unexpected(std::move(xml.error()));
    // Written beside and renamed over the entry: a link named like the file is replaced, and what
    // it points to is left alone.
    const int error = replaceRegularFile(file, QByteArrayView(xml->data(), static_cast<qsizetype>(xml->size())));
    if (error != 0)
        return std::unexpected(PropertyListError{PropertyListError::Code::cannotWrite,
                                                 std::generic_category().message(error) + "."});
    return {};
}

} // namespace corvane
