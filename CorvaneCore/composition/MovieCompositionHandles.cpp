#include "CorvaneCore/composition/MovieCompositionHandles.h"

namespace corvane {

RationalTime CompositorComposition::duration() const { return composition_->duration(); }

std::unique_ptr<MovieFrameGenerator>
CompositorComposition::makeFrameGenerator(std::shared_ptr<const MovieVideoComposition>) const
{
    return nullptr;
}

} // namespace corvane
