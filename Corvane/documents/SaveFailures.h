#pragma once

#include "Corvane/documents/CorvaneDocumentError.h"

namespace corvane {

// How failed saves reach the user. Saves fail together (leaving a document and writing the new
// one; every save of a full disk, every 3 s while the user edits), so each kind of failure is
// shown once, and again only after a save has succeeded since. Every failure is still logged by
// its caller. GUI thread only.
void presentSaveFailure(CorvaneDocumentError error);
// A save succeeded: the next failure is shown again.
void saveDidSucceed();

} // namespace corvane
