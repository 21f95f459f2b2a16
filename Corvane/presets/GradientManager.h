#pragma once

#include "CorvaneCore/model/snapshot/GradientAttributes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The built-in gradients by name, for scripts that list them or name one.
class GradientManager {
public:
    static GradientManager& shared();

    // In the table's own order.
    std::vector<std::string> gradientNames() const;
    // None for a name the table lacks or a text that does not decode (logged by the table).
    std::optional<GradientAttributes> gradient(std::string_view name) const;
};

} // namespace corvane
