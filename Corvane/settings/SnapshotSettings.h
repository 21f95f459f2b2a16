#pragma once

#include "Corvane/settings/PropertyListError.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/LogoAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/model/theme/ThemeAttributes.h"
#include "CorvaneCore/model/values/Image.h"

#include <QByteArray>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// Everything that says how one piece of content is rendered, with an identity and a name: the
// record that documents, preset files, scripting and the corv tool store and exchange, always as
// an XML property list.
struct SnapshotSettings {
    std::string id;   // a new record gets a new upper-case UUID
    std::string name; // empty in a new record
    std::optional<Image> thumbnail;
    std::optional<std::string> presetBuiltInName;
    std::optional<SnapshotAttributes> snapshotAttributes;
    std::optional<AnimationAttributes> animationAttributes;
    std::optional<MovieAttributes> movieAttributes;
    std::optional<LogoAttributes> logoAttibutes; // spelt so in every stored file
    std::optional<ThemeAttributes> themeAttributes;

    SnapshotSettings();

    // A new record holding the built-in default snapshot preset.
    static SnapshotSettings makeBuiltInDefault();

    // The attributes every renderer of the record uses: the stored ones with the record's own
    // theme (present or not) and, when present, its logo.
    SnapshotAttributes effectiveSnapshotAttributes() const;

    // Clears what belongs to one content: annotations, effects, subtitles and the movie's times.
    void resetContentAttributes();

    // The largest settings file that is read, and so the largest that is written: a file past it
    // would be saved and never open again.
    static constexpr qint64 maximumFileBytes = qint64(256) << 20;

    // The property-list form, and reading and writing it as a file. Any property-list form is read
    // (XML or binary); the XML form is written. Writing replaces the file's entry in one step, so a
    // failed write leaves the old file whole and a link at its name is replaced, not written through.
    static std::expected<SnapshotSettings, PropertyListError> fromPropertyList(std::string_view bytes);
    std::expected<std::string, PropertyListError> propertyList() const;
    // The form a settings file holds: tooLarge when it would pass `maximumBytes`. Pictures (what
    // makes a look that large) are refused as soon as their encoding passes what is left.
    // A look whose pictures alone are known to pass it (filePictureBytesAtLeast) is refused without
    // encoding any.
    std::expected<std::string, PropertyListError> filePropertyList(qint64 maximumBytes = maximumFileBytes) const;
    // The fewest bytes that the look's pictures take in its settings file, known without encoding
    // them (Image::filePngBytesAtLeast): a bound from below of the file's size.
    std::size_t filePictureBytesAtLeast() const;
    static std::expected<SnapshotSettings, PropertyListError> read(const std::filesystem::path& file);
    // The bytes of a settings file: a regular file of at most `maximumBytes`.
    static std::expected<QByteArray, PropertyListError> readBytes(const std::filesystem::path& file,
                                                                  qint64 maximumBytes = maximumFileBytes);
    std::expected<void, PropertyListError> write(const std::filesystem::path& file) const;
};

DecodeStatus decodeValue(const Json& json, SnapshotSettings& value);
Encoded encodeValue(const SnapshotSettings& value);

} // namespace corvane
