// The update and save commands of a scripted settings object.
#include "Corvane/scripting/CRVSettings.h"

#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/scripting/CRVImage.h"
#include "Corvane/settings/GradientSettings.h"
#include "Corvane/settings/PropertyListBridge.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"

namespace corvane {
namespace {

using Error = AppleScriptError::Error;

// A name that no document could store is refused, as the same text in a settings string is.
std::expected<void, AppleScriptError> checkStorableName(const std::string& what, const QString& name)
{
    // The name is tested as the script gave it, before the callers strip enclosing quotes. The
    // reason is prefixed with what was refused, so the script learns which argument to correct.
    if (isWritableText(name.toStdString())) return {};
    return std::unexpected(AppleScriptError{Error::malformedSettings, what + " " + unstorableTextReason});
}

} // namespace

// Applies the arguments first and checks the limit afterwards, against the settings as they stood
// before. When both steps fail, the script gets the limit's error and not the one from
// applyUpdate.
std::expected<void, AppleScriptError> CRVSettings::update(const ScriptArguments& arguments,
                                                          const LoadedPictures& loaded)
{
    const SnapshotSettings before = settingsObject_->snapshotSettings();
    const auto updated = applyUpdate(arguments, loaded);
    // Runs even when applyUpdate failed, because that may have changed some settings before it
    // stopped.
    if (auto kept = keepWithinLimit(before); !kept) return kept;
    return updated;
}

// Works through the arguments in a fixed order and returns at the first refusal. Nothing is undone
// here: with a good ThemeName and a refused LanguageName, the new theme is already set when the
// error returns.
std::expected<void, AppleScriptError> CRVSettings::applyUpdate(const ScriptArguments& arguments,
                                                               const LoadedPictures& loaded)
{
    SettingsObject& settings = *settingsObject_;
    if (const auto theme = textArgument(arguments, QStringLiteral("ThemeName"))) {
        if (auto stored = checkStorableName("The theme name", *theme); !stored) return stored;
        settings.setTextThemeName(withoutEnclosingQuotes(*theme));
    }
    if (const auto language = textArgument(arguments, QStringLiteral("LanguageName"))) {
        if (auto stored = checkStorableName("The language name", *language); !stored) return stored;
        settings.setTextLanguageName(withoutEnclosingQuotes(*language));
    }
    if (const auto gradientName = textArgument(arguments, QStringLiteral("GradientName"))) {
        // A name that the lookup does not know leaves the gradient as it was and is not reported
        // as an error.
        if (const auto gradient = BuiltInGradientAttributes::lookup(gradientName->toStdString()))
            settings.setBackgroundGradientSettings(
                std::make_shared<GradientSettingsObject>(GradientSettings(*gradient)));
    }
    if (const auto imageText = textArgument(arguments, QStringLiteral("BackgroundImageURL"))) {
        const auto url = localFile(*imageText);
        if (!url)
            return std::unexpected(AppleScriptError{
                Error::malformedSettings,
                "The background picture is read from a local file only. " + errorDescription(url.error())});
        const CRVImage picture = loadedPicture(loaded, *url);
        // Tested before the setter, so an unusable picture leaves the present background in place.
        if (picture.unusable) return std::unexpected(AppleScriptError{Error::unableToProcess, *picture.unusable});
        settings.setBackgroundImage(picture.image);
    }
    // Comes last, so the settings string is applied to an object that already holds the values of
    // the arguments above.
    if (const auto settingsString = textArgument(arguments, QStringLiteral("Settings")))
        return applySettingsArgument(*settingsString, loaded);
    return {};
}

// Does the whole save in one call: prepare, write, then reload. The presets are reloaded only
// after a successful write, as a failed one gives no new preset to pick up.
std::expected<void, AppleScriptError> CRVSettings::save(const ScriptArguments& arguments,
                                                        SnapshotSettingsManager& userPresets) const
{
    const auto work = prepareSave(arguments, userPresets);
    if (!work) return std::unexpected(work.error());
    auto saved = (*work)();
    if (saved) userPresets.reloadUserSnapshotSettings();
    return saved;
}

// Splits a save so that the write can be run later by the caller. Whoever runs the returned work
// directly also has to do the reload that save() does.
std::expected<CRVSettings::SaveWork, AppleScriptError> CRVSettings::prepareSave(const ScriptArguments& arguments,
                                                                               SnapshotSettingsManager& userPresets) const
{
    const auto presetName = textArgument(arguments, QStringLiteral("Name"));
    if (!presetName) return std::unexpected(AppleScriptError{Error::invalid});
    // The settings are fetched here and not inside the work, so the lambda below needs neither
    // this object nor the manager itself.
    auto write = userPresets.prepareUserSnapshotSettings(settingsObject_->snapshotSettings(), *presetName);
    if (!write) return std::unexpected(AppleScriptError{Error::unableToProcess, write.error().text()});
    // The prepared write is moved into the lambda, which owns it from then on. Its failure is
    // turned into a script error only when the work runs.
    return [write = std::move(*write)]() -> std::expected<void, AppleScriptError> {
        const auto saved = write();
        if (!saved) return std::unexpected(AppleScriptError{Error::unableToProcess, saved.error().text()});
        return {};
    };
}

} // namespace corvane
