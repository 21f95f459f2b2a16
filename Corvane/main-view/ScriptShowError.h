#pragma once

#include "Corvane/documents/CorvaneDocumentError.h"

#include <optional>

namespace corvane {

// Why a document a script chose is not shown.
struct ScriptShowError {
    enum class Code {
        shownNotSaved, // the document shown before could not be saved, and stays shown
        anotherChosen, // another document was chosen while this one was read, and is shown
    };
    Code code = Code::shownNotSaved;
    std::optional<CorvaneDocumentError> saving; // why the shown one could not be saved
};

} // namespace corvane
