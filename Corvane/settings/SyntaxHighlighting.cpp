/*
 * Keeps one process-wide highlighter behind a mutex and creates the core-backed one the first time
 * it is asked for with none installed. That default forwards each call to the core's shared
 * highlighter and holds no state of its own.
 */
#include "Corvane/settings/SyntaxHighlighting.h"

#include "CorvaneCore/snapshot/SyntaxHighlight.h"

#include <mutex>

namespace corvane {

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<SyntaxHighlighting> instance;
};

Installed& installed()
{
    static Installed slot;
    return slot;
}

} // namespace

SyntaxHighlighting& SyntaxHighlighting::shared()
{
    auto& slot = installed();
    // The lock guards the slot only: calls made through the returned reference run outside it.
    std::scoped_lock lock(slot.mutex);
    if (!slot.instance) slot.instance = std::make_shared<CoreSyntaxHighlighting>();
    return *slot.instance;
}

void SyntaxHighlighting::setShared(std::shared_ptr<SyntaxHighlighting> highlighting)
{
    auto& slot = installed();
    std::scoped_lock lock(slot.mutex);
    slot.instance = std::move(highlighting);
}

std::vector<SyntaxLanguage> CoreSyntaxHighlighting::languages()
{
    return SyntaxHighlight::shared().languages();
}

QString CoreSyntaxHighlighting::identifier(const QString& displayName)
{
    return SyntaxHighlight::shared().identifier(displayName);
}

QString CoreSyntaxHighlighting::displayName(const QString& identifier)
{
    return SyntaxHighlight::shared().displayName(identifier);
}

} // namespace corvane
