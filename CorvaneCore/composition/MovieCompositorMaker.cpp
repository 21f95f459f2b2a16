/*
 * Supplies the factory as a lambda without captures; each call makes a separate compositor that
 * the caller owns.
 */
#include "CorvaneCore/composition/MovieCompositorMaker.h"

#include "CorvaneCore/composition/MovieCompositor.h"

namespace corvane {

MovieCompositorMaker movieCompositorMaker()
{
    return [](bool previewMode) -> std::unique_ptr<MovieCompositorInterface> {
        return std::make_unique<MovieCompositor>(previewMode);
    };
}

} // namespace corvane
