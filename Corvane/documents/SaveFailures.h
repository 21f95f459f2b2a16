#pragma once

#include "Corvane/documents/CorvaneDocumentError.h"

namespace corvane {

class CorvaneDocument;

// How failed saves reach the user. Saves fail together (leaving a document and writing the new
// one; every save of a full disk, every 3 s while the user edits, every retry), so each kind of
// failure is shown once, and again only after a save has succeeded since; never while its box is
// still up, though a save succeeded meanwhile. The box is modal and runs its own loop until it is
// closed: the saves and their retries go on under it, so a caller asks for its retry before it
// presents. A box whose failure was mended meanwhile is left for the user to close: what the mend
// had to tell (where a damaged settings file was kept) is told in a box beside it. Every failure is still
// logged by its caller. GUI thread only.
void presentSaveFailure(CorvaneDocumentError error);
// The same, told as the document has it (CorvaneDocument::saveFailureNotice()).
void presentSaveFailure(const CorvaneDocument& document, CorvaneDocumentError error);
// A save succeeded: the next failure is shown again.
void saveDidSucceed();

} // namespace corvane
