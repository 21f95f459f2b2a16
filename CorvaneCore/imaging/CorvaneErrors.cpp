#include "CorvaneCore/imaging/CorvaneErrors.h"

namespace corvane {

int errorCode(const CorvaneErrors& error) { return static_cast<int>(error.code); }

std::string errorDescription(const CorvaneErrors& error)
{
    return "The operation couldn't be completed. (" + std::string(corvaneErrorsDomain) + " error " +
           std::to_string(errorCode(error)) + ".)";
}

namespace {

// The case by its name: what a log line can tell of an error that carries no message.
std::string_view caseName(CorvaneErrorCode code)
{
    switch (code) {
    case CorvaneErrorCode::internalError: return "internalError";
    case CorvaneErrorCode::loadError: return "loadError";
    case CorvaneErrorCode::saveError: return "saveError";
    case CorvaneErrorCode::noError: return "noError";
    case CorvaneErrorCode::badAnimationParam: return "badAnimationParam";
    case CorvaneErrorCode::cannotCreateOutput: return "cannotCreateOutput";
    case CorvaneErrorCode::userCancel: return "userCancel";
    case CorvaneErrorCode::cannotSaveDocument: return "cannotSaveDocument";
    case CorvaneErrorCode::cannotCreateUrl: return "cannotCreateUrl";
    case CorvaneErrorCode::badCaptureDevice: return "badCaptureDevice";
    case CorvaneErrorCode::badCaptureSessionConfiguration: return "badCaptureSessionConfiguration";
    case CorvaneErrorCode::cannotChangeSessionConfiguration: return "cannotChangeSessionConfiguration";
    case CorvaneErrorCode::internalInconsistency: return "internalInconsistency";
    case CorvaneErrorCode::cannotChangeDeviceWhileRecording: return "cannotChangeDeviceWhileRecording";
    case CorvaneErrorCode::missingAssets: return "missingAssets";
    }
    return "unknown";
}

} // namespace

std::optional<std::string> errorFailureReason(const CorvaneErrors& error)
{
    // The generic description says only the number: the reason says which case it is.
    if (error.message.empty()) return std::string(caseName(error.code));
    return error.message;
}

} // namespace corvane
