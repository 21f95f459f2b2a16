/*
 * Words each error twice: the description says what failed, the failure reason why.
 */
#include "Corvane/app/AppActionError.h"

#include "Corvane/app/CorvaneApp.h"

namespace corvane {

std::string errorDescription(AppActionError error)
{
    // Without a default case, a compiler that checks enum switches can report a new value that has
    // no text; the return below serves only values outside the enum.
    switch (error) {
    case AppActionError::noMailProgram: return "No mail program could be opened to send feedback.";
    case AppActionError::noAcknowledgmentsViewer: return "The acknowledgments could not be opened.";
    }
    return "Unknown application action error.";
}

std::optional<std::string> errorFailureReason(AppActionError error)
{
    switch (error) {
    case AppActionError::noMailProgram:
        return std::string("No program is set up to write mail. Feedback can be sent to ") +
               CorvaneApp::supportMailAddress + " from any mail program.";
    case AppActionError::noAcknowledgmentsViewer: return "No program is set up to open RTF documents.";
    }
    return std::nullopt;
}

} // namespace corvane
