#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct OtherPayload final : InstructionPayload {};

TEST(CorvaneVideoCompositionInstruction, StartsEmptyWithEffectsOn)
{
    const CorvaneVideoCompositionInstruction fresh;
    EXPECT_TRUE(fresh.applyEffects);
    EXPECT_FALSE(fresh.mainVideoTrackId || fresh.videoCommentTrackId);
    EXPECT_FALSE(fresh.snapshotAttributes || fresh.movieAttributes || fresh.metadata);
    ASSERT_TRUE(fresh.requiredSourceTrackIds);
    EXPECT_TRUE(fresh.requiredSourceTrackIds->empty());
    EXPECT_EQ(fresh.timeRange, TimeRange::zero());
    EXPECT_EQ(fresh.internalrenderSize, MediaSize{});
}

// The composition carries the instruction to the compositor, which finds it again; any other
// payload is not taken for it.
TEST(CorvaneVideoCompositionInstruction, TravelsAsTheCompositionsInstruction)
{
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->timeRange = TimeRange{RationalTime::zero(), RationalTime(3, 1)};
    instruction->requiredSourceTrackIds.reset();
    instruction->mainVideoTrackId = 1;
    instruction->internalrenderSize = {1920, 1080};
    const VideoCompositionInstruction installed = CorvaneVideoCompositionInstruction::install(instruction);
    EXPECT_EQ(installed.timeRange, instruction->timeRange);
    EXPECT_FALSE(installed.requiredSourceTrackIds);
    ASSERT_EQ(CorvaneVideoCompositionInstruction::of(installed), instruction.get());

    VideoCompositionInstruction other;
    EXPECT_EQ(CorvaneVideoCompositionInstruction::of(other), nullptr);
    other.payload = std::make_shared<OtherPayload>();
    EXPECT_EQ(CorvaneVideoCompositionInstruction::of(other), nullptr);
}

} // namespace
} // namespace corvane
