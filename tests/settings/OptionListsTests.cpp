/*
 * Pins the content and order of the lists of choices, the fallback for an unknown dynamic
 * background type, and that threads asking for a list at the same time get the same object. The
 * lists are compared whole, so adding, dropping or swapping an entry fails.
 */
#include "Corvane/settings/OptionLists.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace corvane {
namespace {

// The stored indexes of the settings point into these lists: their order is a stored format.
TEST(OptionListsTests, ListsHoldTheirEntriesInStoredOrder)
{
    using Background = BackgroundAttributes::BackgroundType;
    using Border = VideoCommentAttributes::BorderType;
    using Dynamic = DynamicAttributes::DynamicType;
    EXPECT_EQ(allPositions(),
              (std::vector{Position::topLeft, Position::topCenter, Position::topRight, Position::bottomLeft,
                           Position::bottomCenter, Position::bottomRight, Position::middleLeft, Position::middleCenter,
                           Position::middleRight}));
    EXPECT_EQ(backgroundTypes(), (std::vector{Background::color, Background::gradient, Background::image, Background::dynamic}));
    EXPECT_EQ(videoCommentBorderTypes(), (std::vector{Border::circle, Border::square}));
    EXPECT_EQ(dynamicBackgroundTypes(), (std::vector{Dynamic::simplewaves, Dynamic::colorsbands, Dynamic::custom}));
    EXPECT_EQ(animationFrameRates(), (std::vector{5, 10, 15, 24, 25, 30, 60, 120}));
    EXPECT_EQ(static_cast<int>(settingsControlSize()), 1);
}

TEST(OptionListsTests, DynamicBackgroundTypeMatchesByRawValue)
{
    using Dynamic = DynamicAttributes::DynamicType;
    EXPECT_EQ(dynamicBackgroundType(Dynamic::colorsbands), Dynamic::colorsbands);
    EXPECT_EQ(dynamicBackgroundType(Dynamic::custom), Dynamic::custom);
    // 7 stands for a raw value that matches no listed type; the lookup then gives simplewaves, the
    // first entry of the list.
    EXPECT_EQ(dynamicBackgroundType(static_cast<Dynamic>(7)), Dynamic::simplewaves);
}

TEST(OptionListsTests, ConcurrentFirstUsersShareOneList)
{
    std::vector<std::future<const std::vector<int>*>> users;
    // launch::async runs each call on its own thread, so the eight may race to build the list;
    // comparing addresses, not contents, shows that they got one object.
    for (int index = 0; index < 8; ++index) users.push_back(std::async(std::launch::async, [] { return &animationFrameRates(); }));
    for (auto& user : users) EXPECT_EQ(user.get(), &animationFrameRates());
}

} // namespace
} // namespace corvane
