/*
 * Turns the settings of a snapshot into JSON and back, and settles which theme and overlay apply
 * to it. decodeValue and encodeValue hold the key lists, one for each direction. load and
 * exportJSON report a failure with its reason as a CorvaneErrors value, while fromJson, jsonString
 * and prettyJSONString answer a failure with no value.
 */
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <QFile>
#include <QUrl>

namespace corvane {

DecodeStatus decodeValue(const Json& json, SnapshotAttributes& value)
{
    KeyedReader in(json);
    in("drawBackground", value.drawBackground)("drawIntermediate", value.drawIntermediate);
    in("drawLogo", value.drawLogo)("drawOverlay", value.drawOverlay)("backgroundColor", value.backgroundColor);
    in("backgroundAttributes", value.backgroundAttributes)("logoAttributes", value.logoAttributes);
    in("intermediateAttributes", value.intermediateAttributes)("textAttributes", value.textAttributes);
    in("imageAttributes", value.imageAttributes)("overlayAttributes", value.overlayAttributes);
    in("themeAttributes", value.themeAttributes)("annotationsAttributes", value.annotationsAttributes);
    in("imageSize", value.imageSize);
    // finalSize is never read: a decoded record has no fitting box.
    return in.finish();
}

Encoded encodeValue(const SnapshotAttributes& value)
{
    KeyedWriter out;
    out("drawBackground", value.drawBackground)("drawIntermediate", value.drawIntermediate);
    out("drawLogo", value.drawLogo)("drawOverlay", value.drawOverlay)("backgroundColor", value.backgroundColor);
    out("backgroundAttributes", value.backgroundAttributes)("logoAttributes", value.logoAttributes);
    out("intermediateAttributes", value.intermediateAttributes)("textAttributes", value.textAttributes);
    out("imageAttributes", value.imageAttributes)("overlayAttributes", value.overlayAttributes);
    out("themeAttributes", value.themeAttributes)("annotationsAttributes", value.annotationsAttributes);
    // finalSize goes out here although decodeValue skips it, so a record written and read back
    // into a fresh one loses that size.
    out("imageSize", value.imageSize)("finalSize", value.finalSize);
    return std::move(out).finish();
}

// The namespace is spelled out because the member of the same name hides the free function.
std::optional<std::string> SnapshotAttributes::jsonString() const { return corvane::jsonString(*this); }

std::optional<std::string> SnapshotAttributes::prettyJSONString() const { return prettyJsonString(*this); }

std::optional<SnapshotAttributes> SnapshotAttributes::fromJson(std::string_view text)
{
    return fromJsonText<SnapshotAttributes>(text);
}

// Returns a copy, so changing the result leaves the record as it was. With themeAttributes set,
// the name in the text settings is not even looked up.
ThemeAttributes SnapshotAttributes::resolvedThemeAttributes() const
{
    if (themeAttributes) return *themeAttributes;
    if (auto theme = BuiltInThemes::lookup(textAttributes.themeName())) return *theme;
    // Reached when the lookup finds no theme: black default style, no font, no frame colour and no
    // style for a single class.
    return ThemeAttributes();
}

bool SnapshotAttributes::hasOverlay() const { return drawOverlay && overlayAttributes.isDefined(); }

std::expected<SnapshotAttributes, CorvaneErrors> SnapshotAttributes::load(std::string_view parameter)
{
    if (parameter.empty()) return std::unexpected(CorvaneErrors::loadError("Parameter is empty"));
    const QString text = QString::fromUtf8(parameter.data(), static_cast<qsizetype>(parameter.size()));
    // Starts as the parameter itself and is replaced only once a file has been read, so the
    // message for a file that cannot be opened still names the URL.
    std::string json(parameter);
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QLatin1String("file")) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return std::unexpected(CorvaneErrors::loadError("Unable to load contents attributes from " + json));
        json = file.readAll().toStdString();
    }
    auto attributes = decodeJsonText<SnapshotAttributes>(json);
    // Quotes the parameter, not the decoded text: for a file the message holds its URL, for direct
    // JSON the whole text.
    if (!attributes)
        return std::unexpected(CorvaneErrors::loadError("Error loading attributes from " + std::string(parameter) + ": " +
                                                        errorDescription(attributes.error())));
    return std::move(*attributes);
}

std::expected<std::string, CorvaneErrors> SnapshotAttributes::exportJSON() const
{
    auto json = encodeValue(*this);
    if (!json)
        return std::unexpected(CorvaneErrors::saveError("Unable to encore attributes to json: " + errorDescription(json.error())));
    // A second step that can fail by itself: the record may encode to a JSON value that still
    // cannot be written as text. That cause is wrapped in the same outer message as an encoding
    // failure.
    auto text = dumpJson(*json);
    if (!text) {
        const auto cause = CorvaneErrors::saveError("Unable to encore data to UTF8");
        return std::unexpected(CorvaneErrors::saveError("Unable to encore attributes to json: " + errorDescription(cause)));
    }
    return std::move(*text);
}

} // namespace corvane
