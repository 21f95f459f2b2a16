#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The user-defaults keys of the application's remembered choices.
enum class PreferenceKey {
    launchAtStartup,
    androidSDKLocation,
    lastVideoDeviceName,
    lastAudioCommentDeviceName,
    lastVideoCommentDeviceName,
    documentsListPaneIsOpen,
    settingsPaneIsOpen,
    movieTracksPaneIsOpen,
    hideWindowWhileDragging,
    lastStrokeColorName,
    lastFillColorName,
    lastTextColorName,
    lastDocumentBookmark,
};

// "LaunchAtStartup", "AndroidSDKLocation", ...
std::string_view rawValue(PreferenceKey key);

// One remembered choice: a key of the standard defaults store with a default value. T is bool,
// QString or std::optional<QByteArray>.
//
// Reading never fails: a bool entry reads the store's bool for the key (its default is never
// consulted: a missing key reads false); other entries read the stored value when it has the
// entry's type, else the default. Writing a read-only entry stores nothing and logs
// "<identifier> is marked readOnly" at info level; writing an empty optional removes the key.
template <typename T>
struct Preference {
    std::string identifier;
    T defaultValue;
    bool readOnly = false;

    T value() const;
    void setValue(const T& value) const;
};

extern template struct Preference<bool>;
extern template struct Preference<QString>;
extern template struct Preference<std::optional<QByteArray>>;

// The shared entries, made once on first use. The last-document entry belongs to the documents
// manager, which makes its own `Preference<std::optional<QByteArray>>` under
// PreferenceKey::lastDocumentBookmark.
namespace Preferences {
const Preference<bool>& launchAtStartup();
const Preference<QString>& androidSDKLocation();
const Preference<QString>& lastVideoDeviceName();
const Preference<QString>& lastAudioCommentDeviceName();
const Preference<QString>& lastVideoCommentDeviceName();
const Preference<bool>& documentsListPaneIsOpen();
const Preference<bool>& settingsPaneIsOpen();
const Preference<bool>& movieTracksPaneIsOpen();
const Preference<bool>& hideWindowWhileDragging();
const Preference<QString>& lastStrokeColorName();
const Preference<QString>& lastFillColorName();
const Preference<QString>& lastTextColorName();
} // namespace Preferences

} // namespace corvane
