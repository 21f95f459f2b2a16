#pragma once

#include "CorvaneCore/snapshot/MovieCompositorInterface.h"

namespace corvane {

// Makes the real movie compositors that snapshot builders prepare recordings with.
MovieCompositorMaker movieCompositorMaker();

} // namespace corvane
