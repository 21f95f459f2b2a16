#pragma once

// The editor's movie compositor as the movie module's own type, for tests that look at what the
// editor handed it. The test suites link the module, so the compositor is always made.

#include "Corvane/main-view/MainViewController.h"
#include "CorvaneCore/composition/MovieCompositor.h"

#include <gtest/gtest.h>

namespace corvane::testing {

inline MovieCompositor& movieCompositorOf(MainViewController& editor)
{
    MovieCompositorInterface* compositor = editor.movieCompositor();
    if (!compositor) throw std::runtime_error("the editor has no movie compositor");
    return dynamic_cast<MovieCompositor&>(*compositor);
}

} // namespace corvane::testing
