#pragma once

// What the editor needs of a camera still, which the movie module takes (CapturePhoto).

#include <QImage>

#include <functional>
#include <optional>
#include <string>

namespace corvane {

class CapturePhotoInterface {
public:
    using Completion = std::function<void(std::optional<QImage>)>;

    virtual ~CapturePhotoInterface() = default;

    virtual const std::string& deviceId() const = 0;
    // Calls the completion exactly once: with none on a failure to start, before capture
    // returns; otherwise on the capture's own thread with the photo, or with none when the
    // camera gives no frame in time. A new capture ends the one before it first.
    virtual void capture(Completion completion) = 0;
};

} // namespace corvane
