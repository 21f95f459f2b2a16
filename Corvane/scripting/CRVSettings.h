#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/CRVImage.h"
#include "Corvane/scripting/ScriptArguments.h"
#include "Corvane/scripting/SettingsStringError.h"

#include <QString>

#include <array>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class SettingsObject;
class SnapshotSettingsManager;
struct SnapshotSettings;
class StringDecoderImpl;
class StringEncoderImpl;

// A look that scripts hold: a settings object of its own, never shared with a document, that
// starts as the built-in default preset. Scripts change it with the update command and store it
// as a user preset with the save command; it reaches a document only when a scripted snapshot's
// settings are set to it. GUI thread only.
class CRVSettings {
public:
    // The keys of the settings string, in its order. Each key's text is the name of the settings
    // object's property it carries, except the two background gradient fields. The overlay keys
    // (drawOverlay and after) belong to the set and nothing more: never written, never read.
    enum class CodingKeys {
        drawBackground, drawWindow, drawLogo, imageSize, textContentPadding, textFontName, textFontSize,
        textThemeName, textLanguageName, imageContentPadding, imageDrawShadow, imageShadowColor,
        imageShadowSize, imageShadowAngle, imageShadowBlur, imageCornerRadius, imageBorderWidth,
        imageBorderColor, imageRotation, imageApplyPerspective, imagePerspectivePoint, logoPadding,
        logoPosition, logoImage, logoScale, backgroundType, backgroundCornerRadius, backgroundBorderColor,
        backgroundBorderWidth, backgroundColor, backgroundImage, backgroundGradientSettings,
        backgroundGradientSettingsAngle, backgroundGradientSettingsType, windowColor, windowDrawButtons,
        windowUsesThemeColor, drawOverlay, overlayImage, overlayShapes, overlayBackColor,
        overlayFirstInnerShapeCornerRadius,
    };
    static constexpr std::size_t codingKeyCount = 42;

    // One key of the settings string: its text, whether the string value holds it and whether
    // reading a string takes it.
    struct CodingKey {
        CodingKeys key;
        std::string_view text;
        bool written;
        bool read;
    };
    // The 42 keys in order.
    static const std::array<CodingKey, codingKeyCount>& codingKeys();
    static std::string_view text(CodingKeys key);

    // A new id, the name "Corvane Settings", the built-in default preset, no decoded keys.
    CRVSettings();
    ~CRVSettings();
    CRVSettings(const CRVSettings&) = delete;
    CRVSettings& operator=(const CRVSettings&) = delete;

    QString id;
    QString name = QStringLiteral("Corvane Settings");
    SettingsObject& settingsObject() const { return *settingsObject_; }
    // The keys a settings string held when this object was read from one, in reading order.
    std::vector<CodingKeys> decodedCodeingKeys;
    // Why a picture that the settings string named gave none (the first such), when one did not.
    std::optional<std::string> unusablePicture;

    // The string value: the settings string of the written keys, in the keys' order, with the
    // settings object's values. Writing cannot fail: a picture whose file cannot be written is
    // logged and left out, as is a text holding ";", which would not read back as itself.
    QString toString() const;
    QString stringValue() const { return toString(); }
    // The look's pictures (its logo's and its background's), those it has.
    std::vector<QImage> pictures() const;
    // The pictures whose files the string value would have to write first.
    std::vector<QImage> picturesWithoutFiles() const;
    // A look of its own holding this one's value of every written key: the string value of this
    // look as it is now, to be written elsewhere while this one goes on changing. Only read once
    // made, so it may be written on any thread.
    std::shared_ptr<const CRVSettings> writtenValuesCopy() const;
    // Applies a settings string: what it holds is read into a new object and that object's decoded
    // keys are applied here. A string that cannot be read changes nothing, and is neither reported
    // nor logged, since setting a property has no command to report to; a picture file that gives
    // no picture is passed over, and the log says why. A look that its string value would not fit
    // (stringValueBound) is refused with unableToProcess, and nothing changes.
    // Pictures are taken from `loaded` when read ahead there (see settingsStringPictureFiles).
    std::expected<void, AppleScriptError> setStringValue(const QString& text, const LoadedPictures& loaded = {});

    // How long the string value of this look can be: its pairs other than the pictures', and room
    // for both pictures' pairs whether they are set or not, with the files' URLs as long as this
    // run names them. A look is kept within the settings string's limit by this length, so that
    // whatever its string value gives can be set again, on this look or any other.
    qsizetype stringValueBound() const;

    // The coding of the settings string. Writing gives each written key from the property of its
    // name: flags, numbers, whole numbers and texts plainly, the perspective point as "{x, y}", and
    // colours, pictures and the gradient as their script texts (one that has no value writes nothing).
    void encode(StringEncoderImpl& encoder) const;
    // Reading makes a new object of the built-in default look and takes each readable key present,
    // in the keys' order, into its settings object and decodedCodeingKeys: the size loses its
    // enclosing quotes, an unknown background type gives "color", a colour that cannot be made is
    // passed over, a picture that cannot be loaded is taken as none, and the two gradient fields
    // change the gradient read so far. A value that does not read in its form (a point is two
    // numbers, in braces or not), a number that is not finite (which could be neither drawn nor
    // saved), an angle or a padding past what a picture can be drawn with, or a text that no
    // document could store (a control character, U+FFFE or U+FFFF) fails the whole read.
    // Pictures are taken from `loaded` when read ahead there.
    static std::expected<std::unique_ptr<CRVSettings>, SettingsStringError> decode(StringDecoderImpl& decoder,
                                                                                   const LoadedPictures& loaded = {});
    static std::expected<std::unique_ptr<CRVSettings>, SettingsStringError> fromString(
        const QString& text, const LoadedPictures& loaded = {});
    // Applies this object's decoded keys, in order, to the target: the two gradient fields into the
    // target's gradient, any other key's value unless it is an empty picture (the target keeps its
    // own then). The target's decoded keys stay as they are.
    void applyDecodedKeys(CRVSettings& target) const;

    // The update command, its arguments in this order, each passed over when absent or not text:
    // "ThemeName" and "LanguageName" (their quote characters at both ends dropped) set the code
    // theme and language whatever they name, but for a name no document could store (refused with
    // malformedSettings); "GradientName" sets the built-in gradient of that
    // exact name (another name changes nothing); "BackgroundImageURL" sets the picture of a local
    // file (a file URL or an absolute path; a file that gives no picture is refused with
    // unableToProcess and the reason), anything else, which would have the GUI thread wait on a
    // network or read what is not a file, is refused with malformedSettings; "Settings" is
    // applied last, and a string that cannot be read applies nothing and is the command's error:
    // a malformed gradient (malformedGradientSettings), a value that does not read or a picture
    // that is no local file (malformedSettings, the value's key named), a picture file that gives
    // no picture (unableToProcess, with the file and the reason).
    // The background type is left as it is. What was set before a failure stays set, unless the
    // look would then not fit its string value (stringValueBound): the command is refused with
    // unableToProcess, and nothing of it stays.
    // Pictures are taken from `loaded` when read ahead there (see pictureFiles).
    std::expected<void, AppleScriptError> update(const ScriptArguments& arguments, const LoadedPictures& loaded = {});
    // The picture files that the update command would read for these arguments (its background
    // picture, the pictures of its settings string), to be read ahead elsewhere.
    static std::vector<QUrl> pictureFiles(const ScriptArguments& arguments);
    // The picture files that a settings string names, to be read ahead elsewhere.
    static std::vector<QUrl> settingsStringPictureFiles(const QString& settingsString);

    // The save command: stores the look as the user preset named by the text "Name" (invalid
    // without one). A name the presets refuse, or a file that cannot be written, gives
    // unableToProcess with the reason; the failure is logged and not shown in a box, since the
    // script reports it.
    std::expected<void, AppleScriptError> save(const ScriptArguments& arguments,
                                               SnapshotSettingsManager& userPresets) const;
    // The save command in two steps, as a look holding a large picture takes seconds to encode:
    // the name is checked and the look copied now; the work returned encodes and writes the preset
    // on any thread. The presets are relisted by the caller once it succeeded.
    using SaveWork = std::function<std::expected<void, AppleScriptError>()>;
    std::expected<SaveWork, AppleScriptError> prepareSave(const ScriptArguments& arguments,
                                                          SnapshotSettingsManager& userPresets) const;

private:
    std::unique_ptr<SettingsObject> settingsObject_;

    // The update command's arguments in turn, with no look to go back to.
    std::expected<void, AppleScriptError> applyUpdate(const ScriptArguments& arguments, const LoadedPictures& loaded);
    // After a change: the look as it was (`before`) again, and the refusal, when the look no longer
    // fits the settings string's limit.
    std::expected<void, AppleScriptError> keepWithinLimit(const SnapshotSettings& before);

    // The "Settings" argument, applied over the other arguments. Every reason it cannot be read is
    // the command's error (an unreadable value is logged too); nothing of it is applied then.
    std::expected<void, AppleScriptError> applySettingsArgument(const QString& settingsString,
                                                                const LoadedPictures& loaded);
};

// A text without the quote characters (" and ') at its start and end; those inside stay.
QString withoutEnclosingQuotes(const QString& text);

} // namespace corvane
