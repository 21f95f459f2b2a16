#pragma once

#include "platform/graphics/RgbaColor.h"
#include "platform/media/TimeRange.h"
#include "platform/media/TrackId.h"

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// What a custom compositor keeps in an instruction for itself. The compositor derives its own
// type and casts the payload back; the composition only carries it.
class InstructionPayload {
public:
    virtual ~InstructionPayload() = default;
};

// Tells the compositor what to draw over one stretch of the composition.
struct VideoCompositionInstruction {
    TimeRange timeRange;
    // The tracks whose frames each request of this stretch carries; none: every track.
    std::optional<std::vector<TrackId>> requiredSourceTrackIds;
    RgbaColor backgroundColor; // opaque black
    // Shared, never changed once the instruction is installed: render threads read it unlocked.
    std::shared_ptr<const InstructionPayload> payload;
};

} // namespace corvane
