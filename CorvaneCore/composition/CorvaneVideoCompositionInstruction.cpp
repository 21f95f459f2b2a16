#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"

namespace corvane {

VideoCompositionInstruction
CorvaneVideoCompositionInstruction::install(std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction)
{
    VideoCompositionInstruction installed;
    if (!instruction) return installed;
    installed.timeRange = instruction->timeRange;
    installed.requiredSourceTrackIds = instruction->requiredSourceTrackIds;
    installed.payload = std::move(instruction);
    return installed;
}

const CorvaneVideoCompositionInstruction* CorvaneVideoCompositionInstruction::of(const VideoCompositionInstruction& instruction)
{
    return dynamic_cast<const CorvaneVideoCompositionInstruction*>(instruction.payload.get());
}

} // namespace corvane
