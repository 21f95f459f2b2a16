#include "Corvane/documents/SaveFailures.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/services/ErrorPresenter.h"

#include <set>

namespace corvane {
namespace {

struct ToldFailures {
    std::set<CorvaneDocumentError> shown; // since the last save that succeeded
    std::set<CorvaneDocumentError> open;  // whose box is up
};

ToldFailures& toldFailures()
{
    static ToldFailures told;
    return told;
}

void present(CorvaneDocumentError error, const PresentableError& told)
{
    ToldFailures& failures = toldFailures();
    // Told by the box still up, also when it fails again after a save succeeded meanwhile.
    if (!failures.shown.insert(error).second || failures.open.contains(error)) return;
    failures.open.insert(error);
    presentError(told);
    failures.open.erase(error);
}

} // namespace

void presentSaveFailure(CorvaneDocumentError error) { present(error, presentable(error)); }

void presentSaveFailure(const CorvaneDocument& document, CorvaneDocumentError error)
{
    present(error, document.saveFailureNotice(error));
}

void saveDidSucceed() { toldFailures().shown.clear(); }

} // namespace corvane
