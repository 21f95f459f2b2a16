/*
 * Reads and writes the application's remembered choices through the standard defaults store.
 * rawValue() turns a key into the string it is stored under, entry() joins that string to a
 * default, and each function in Preferences hands out one such entry. An entry holds no current
 * value: value() asks the store on each call and setValue() passes the new value straight on, so
 * entries with the same identifier see the same choice. Writes that fail are logged and not
 * reported to the caller.
 */
#include "Corvane/services/Preference.h"

#include "commons/logging/AppLogger.h"
#include "platform/system/DefaultsStore.h"

#include <QVariant>

#include <type_traits>

namespace corvane {
namespace {

// Reads, writes and removals all go through here, so they cannot end up in different stores.
DefaultsStore& store() { return DefaultsStore::standard(); }

// A value the user chose and that could not be saved is not dropped without a word.
void logWriteFailure(const std::expected<void, DefaultsError>& written, const std::string& identifier, int line)
{
    // The line comes from the caller's __LINE__, so the log tells a failed removal from a failed
    // write.
    if (!written) wren::AppLogger::error(written.error(), "Preference " + identifier, line);
}

} // namespace

// These strings are the names under which values are saved: changing one leaves a value stored
// under the old name unread. They are literals, so the returned view stays valid.
std::string_view rawValue(PreferenceKey key)
{
    switch (key) {
    case PreferenceKey::launchAtStartup: return "LaunchAtStartup";
    case PreferenceKey::androidSDKLocation: return "AndroidSDKLocation";
    case PreferenceKey::lastVideoDeviceName: return "LastVideoDeviceName";
    case PreferenceKey::lastAudioCommentDeviceName: return "LastAudioCommentDeviceName";
    case PreferenceKey::lastVideoCommentDeviceName: return "LastVideoCommentDeviceName";
    case PreferenceKey::documentsListPaneIsOpen: return "DocumentsListPaneIsOpen";
    case PreferenceKey::settingsPaneIsOpen: return "SettingsPaneIsOpen";
    case PreferenceKey::movieTracksPaneIsOpen: return "MovieTracksPaneIsOpen";
    case PreferenceKey::hideWindowWhileDragging: return "HideWindowWhileDragging";
    case PreferenceKey::lastStrokeColorName: return "LastStrokeColorName";
    case PreferenceKey::lastFillColorName: return "LastFillColorName";
    case PreferenceKey::lastTextColorName: return "LastTextColorName";
    case PreferenceKey::lastDocumentBookmark: return "LastDocumentBookmark";
    }
    // Reached only by a value that is none of the enumerators. With no default case above, a
    // compiler can warn when a new key lacks its string.
    return {};
}

// A bool entry reads the store's bool: its default value is never consulted. Other entries take
// the stored value only when it has their type: a number under a text key reads the default.
template <typename T>
T Preference<T>::value() const
{
    if constexpr (std::is_same_v<T, bool>) {
        return store().boolValue(identifier);
    } else {
        // The optional entry is stored as a plain QByteArray, so that is the type to expect for
        // it.
        constexpr auto storedType = std::is_same_v<T, QString> ? QMetaType::QString : QMetaType::QByteArray;
        const auto stored = store().object(identifier);
        // The type must match exactly and nothing is converted: with the number 3 stored under
        // "LastFillColorName", the entry reads "Blue".
        if (!stored || stored->typeId() != storedType) return defaultValue;
        if constexpr (std::is_same_v<T, QString>) return stored->toString();
        else return stored->toByteArray();
    }
}

template <typename T>
void Preference<T>::setValue(const T& value) const
{
    // Tested before the store is touched, so a read-only entry can neither be overwritten nor
    // removed.
    if (readOnly) {
        wren::AppLogger::info(identifier + " is marked readOnly");
        return;
    }
    if constexpr (std::is_same_v<T, std::optional<QByteArray>>) {
        // With the key gone, the next value() finds nothing stored and gives the default.
        if (!value) return logWriteFailure(store().removeObject(identifier), identifier, __LINE__);
        logWriteFailure(store().setObject(identifier, *value), identifier, __LINE__);
    } else {
        logWriteFailure(store().setObject(identifier, value), identifier, __LINE__);
    }
}

// The member bodies are visible only in this file, so another type needs a line here, its extern
// twin in the header and a branch in value().
template struct Preference<bool>;
template struct Preference<QString>;
template struct Preference<std::optional<QByteArray>>;

namespace Preferences {
namespace {

// Copies the key's string into the entry and passes false for readOnly, so the entries below
// accept writes.
template <typename T>
Preference<T> entry(PreferenceKey key, T defaultValue)
{
    return Preference<T>{std::string(rawValue(key)), std::move(defaultValue), false};
}

} // namespace

// Declared YES but read as the store's bool, so it stays off until YES is stored under its key.
const Preference<bool>& hideWindowWhileDragging()
{
    // A local static is initialised once even when first calls come from several threads, and the
    // reference handed out stays good until static destruction.
    static const auto preference = entry(PreferenceKey::hideWindowWhileDragging, true);
    return preference;
}

const Preference<bool>& launchAtStartup()
{
    // For a bool entry false is also what a missing key reads, so here the declared default and
    // the first answer agree.
    static const auto preference = entry(PreferenceKey::launchAtStartup, false);
    return preference;
}

const Preference<QString>& androidSDKLocation()
{
    static const auto preference = entry(PreferenceKey::androidSDKLocation, QString());
    return preference;
}

const Preference<QString>& lastVideoDeviceName()
{
    static const auto preference = entry(PreferenceKey::lastVideoDeviceName, QString());
    return preference;
}

const Preference<QString>& lastAudioCommentDeviceName()
{
    static const auto preference = entry(PreferenceKey::lastAudioCommentDeviceName, QString());
    return preference;
}

const Preference<QString>& lastVideoCommentDeviceName()
{
    static const auto preference = entry(PreferenceKey::lastVideoCommentDeviceName, QString());
    return preference;
}

const Preference<bool>& documentsListPaneIsOpen()
{
    static const auto preference = entry(PreferenceKey::documentsListPaneIsOpen, false);
    return preference;
}

const Preference<bool>& settingsPaneIsOpen()
{
    static const auto preference = entry(PreferenceKey::settingsPaneIsOpen, false);
    return preference;
}

const Preference<bool>& movieTracksPaneIsOpen()
{
    static const auto preference = entry(PreferenceKey::movieTracksPaneIsOpen, false);
    return preference;
}

const Preference<QString>& lastStrokeColorName()
{
    // Given until some string is stored. A stored name is returned as it is, without a check that
    // such a colour exists.
    static const auto preference = entry(PreferenceKey::lastStrokeColorName, QString("Clear"));
    return preference;
}

const Preference<QString>& lastFillColorName()
{
    static const auto preference = entry(PreferenceKey::lastFillColorName, QString("Blue"));
    return preference;
}

const Preference<QString>& lastTextColorName()
{
    static const auto preference = entry(PreferenceKey::lastTextColorName, QString("Black"));
    return preference;
}

} // namespace Preferences
} // namespace corvane
