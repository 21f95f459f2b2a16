/*
 * Answers gradient queries by passing each call straight to the built-in gradients table, so the
 * one shared object holds no state of its own.
 */
#include "Corvane/presets/GradientManager.h"

#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"

namespace corvane {

GradientManager& GradientManager::shared()
{
    static GradientManager manager;
    return manager;
}

std::vector<std::string> GradientManager::gradientNames() const { return BuiltInGradientAttributes::names(); }

std::optional<GradientAttributes> GradientManager::gradient(std::string_view name) const
{
    return BuiltInGradientAttributes::lookup(name);
}

} // namespace corvane
