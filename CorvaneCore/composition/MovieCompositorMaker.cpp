#include "CorvaneCore/composition/MovieCompositorMaker.h"

namespace corvane {

MovieCompositorMaker movieCompositorMaker() { return {}; }

} // namespace corvane
