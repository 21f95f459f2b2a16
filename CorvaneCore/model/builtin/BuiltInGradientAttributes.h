#pragma once

#include "CorvaneCore/model/builtin/BuiltInDefault.h"
#include "CorvaneCore/model/snapshot/GradientAttributes.h"

#include <span>

namespace corvane {

// The 13 built-in gradients, by name; `lookup` gives one decoded.
class BuiltInGradientAttributes : public BuiltInDefault<BuiltInGradientAttributes, GradientAttributes> {
public:
    static std::span<const BuiltInEntry> entries();
};

} // namespace corvane
