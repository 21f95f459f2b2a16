#pragma once

#include "Corvane/recording/RecordSources.h"

#include <optional>

namespace corvane {

class RecordViewController;

// Hears the sources the user picks in the record window. The record manager also calls it with
// its own choice when a device went away; the view controller is none while no window is open.
class RecordViewControllerDelegate {
public:
    virtual ~RecordViewControllerDelegate() = default;
    virtual void mainVideoDeviceDidChange(const std::optional<MainVideoSource>& source, RecordViewController* controller) = 0;
    virtual void videoCommentDeviceDidChange(const std::optional<CaptureDevice>& device, RecordViewController* controller) = 0;
    virtual void audioCommentDeviceDidChange(const std::optional<CaptureDevice>& device) = 0;
};

} // namespace corvane
