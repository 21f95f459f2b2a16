#pragma once

#include "CorvaneCore/model/builtin/BuiltInDefault.h"
#include "CorvaneCore/model/theme/ThemeAttributes.h"

#include <span>

namespace corvane {

// The 90 built-in code themes, by name. Their texts are generated at build time from the
// highlight.js stylesheets and the hand-written themes of builtin_themes.json.
class BuiltInThemes : public BuiltInDefault<BuiltInThemes, ThemeAttributes> {
public:
    static std::span<const BuiltInEntry> entries();
};

} // namespace corvane
