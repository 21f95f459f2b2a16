#pragma once

#include <string_view>

// The names of the application's notifications. Some are spelt oddly; the spellings are the
// names, so they stay.
namespace corvane::NotificationName {

// On the default centre.
inline constexpr std::string_view didChangeState = "DidChangeState";
inline constexpr std::string_view forceApplicationQuit = "ForceApplicationQuit";
inline constexpr std::string_view thumnailUpdated = "ThumnailUpdated";
inline constexpr std::string_view didEnterParametizableView = "DidEnterParametizableView";
inline constexpr std::string_view didExitParametizableView = "DidExitParametizableView";
inline constexpr std::string_view requireNewVideoCommentNotification = "RequireNewVideoCommentNotification";
inline constexpr std::string_view requireNewAudioCommentNotification = "RequireNewAudioCommentNotification";
inline constexpr std::string_view didMoveTimerangeMarker = "DidMoveTimerangeMarker";
inline constexpr std::string_view didUpdateTimerange = "DidUpdateTimerange";
inline constexpr std::string_view permissionChangedNotification = "PermissionChangedNotification";
inline constexpr std::string_view snapshotSettingsListHasChanged = "SnapshotSettingsListHasChanged";
inline constexpr std::string_view presetsHasChanged = "PresetsHasChanged";

// On the distributed centre, posted by the autostart adapter when the login items change.
inline constexpr std::string_view loginItemsListDidChnage = "com.apple.loginItemsListDidChnage";

} // namespace corvane::NotificationName
