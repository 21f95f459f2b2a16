#include "Corvane/documents/SaveFailures.h"

#include "Corvane/services/ErrorPresenter.h"

#include <set>

namespace corvane {
namespace {

std::set<CorvaneDocumentError>& shownFailures()
{
    static std::set<CorvaneDocumentError> shown;
    return shown;
}

} // namespace

void presentSaveFailure(CorvaneDocumentError error)
{
    if (!shownFailures().insert(error).second) return;
    presentError(error);
}

void saveDidSucceed() { shownFailures().clear(); }

} // namespace corvane
