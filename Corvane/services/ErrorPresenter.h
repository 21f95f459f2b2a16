#pragma once

#include "commons/logging/DescribedError.h"

#include <concepts>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Any error of the project as the user sees it.
struct PresentableError {
    std::string description;
    std::optional<std::string> failureReason;
    // A cancellation by the user, which is never shown.
    bool userCancellation = false;
    // Shown in a box that leaves the program going: for an error told while the work goes on.
    bool whileWorkGoesOn = false;
};

// The error's texts; an error type that offers isUserCancellation(e) says which of its values
// only mean that the user cancelled (ExportError::userCancel, AppError::userCancel).
template <wren::DescribedError E>
PresentableError presentable(const E& error)
{
    PresentableError result{errorDescription(error), errorFailureReason(error)};
    if constexpr (requires {
                      { isUserCancellation(error) } -> std::convertible_to<bool>;
                  })
        result.userCancellation = isUserCancellation(error);
    return result;
}

// Shows the error to the user in an application-modal message box; nothing for a cancellation.
// From the main thread the box is shown at once; from any other thread it is queued to the main
// thread and the call returns at once. Without an application object the error is logged.
void presentError(const PresentableError& error);

template <wren::DescribedError E>
void presentError(const E& error)
{
    presentError(presentable(error));
}

// As presentError, but the box is not modal and the call never waits for it: what reported the
// error goes on (a take that lost its sound keeps recording its picture) while the box is up.
void presentErrorWithoutWaiting(PresentableError error);

template <wren::DescribedError E>
void presentErrorWithoutWaiting(const E& error)
{
    presentErrorWithoutWaiting(presentable(error));
}

// What shows an error on the main thread: by default a modal QMessageBox over the active window,
// or for an error told while the work goes on, a box of its own that closes itself.
using ErrorShower = std::function<void(const PresentableError&)>;
// Replaces the shower (tests watch what would be shown); gives back the previous one.
ErrorShower setErrorShower(ErrorShower shower);

} // namespace corvane
