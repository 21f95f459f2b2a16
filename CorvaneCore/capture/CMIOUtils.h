#pragma once

namespace corvane {

class CMIOUtils {
public:
    CMIOUtils() = delete;

    // Called at the start of every new recording, so that phones and tablets connected by cable
    // can be listed as screen-capture devices. Linux has no such system switch: V4L2 and
    // PulseAudio list every device they know, and phones are not among them. Nothing to do.
    static void enableScreenCaptureDevicesIfNeeded();
};

} // namespace corvane
