#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/ScriptArguments.h"

#include <QString>

#include <array>
#include <cstddef>
#include <expected>
#include <memory>
#include <string_view>
#include <vector>

namespace corvane {

class SettingsObject;
class SnapshotSettingsManager;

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

    // The update command, its arguments in this order, each passed over when absent or not text:
    // "ThemeName" and "LanguageName" (their quote characters at both ends dropped) set the code
    // theme and language whatever they name; "GradientName" sets the built-in gradient of that
    // exact name (another name changes nothing); "BackgroundImageURL" sets the picture of a local
    // file (a file URL or an absolute path; one that is no picture changes nothing), anything
    // else, which would have the GUI thread wait on a network or read what is not a file, is
    // refused with malformedSettings; "Settings" is applied last. The background type is left
    // as it is. What was set before a failure stays set.
    std::expected<void, AppleScriptError> update(const ScriptArguments& arguments);

    // The save command: stores the look as the user preset named by the text "Name" (invalid
    // without one). A name the presets refuse, or a file that cannot be written, gives
    // unableToProcess with the reason; the failure is logged and not shown in a box, since the
    // script reports it.
    std::expected<void, AppleScriptError> save(const ScriptArguments& arguments,
                                               SnapshotSettingsManager& userPresets) const;

private:
    std::unique_ptr<SettingsObject> settingsObject_;

    // HOOK, settings string: the "Settings" argument, applied over the other arguments. Until
    // settings strings can be read it is taken as absent. Its reader will read the text into a
    // new object and apply that object's decoded keys here; a malformed gradient then gives its
    // error to the command, and any other failure is logged for "handleUpdateScriptCommand(_:)"
    // at line 79 and reports nothing.
    std::expected<void, AppleScriptError> applySettingsArgument(const QString& settingsString);
};

// A text without the quote characters (" and ') at its start and end; those inside stay.
QString withoutEnclosingQuotes(const QString& text);

} // namespace corvane
