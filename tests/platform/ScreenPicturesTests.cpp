#include "platform/capture/ScreenPictures.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr std::uint32_t redColour = 0xdd2211, greenColour = 0x22aa44, blueColour = 0x3366cc, greyColour = 0x808080;

std::uint32_t pictureColour(const std::optional<QImage>& picture)
{
    return picture ? picture->pixel(5, 5) & 0xffffff : 0;
}

// A grabber keeps its shared memory from grab to grab, and its pictures show that memory: a
// picture must still show what it was taken of after later grabs, and a grab made once the
// pictures are gone must show the screen as it is then.
TEST(ScreenPictureGrabberTest, PicturesKeepWhatTheyShowAcrossLaterGrabs)
{
    testing::VirtualDisplay display("640x480x24");
    ASSERT_TRUE(display.ready());
    testing::X11TestInput input(display.name().toStdString());
    ASSERT_TRUE(input.ready());
    ScreenPictureGrabber grabber(X11Session{display.name().toStdString(), "x11"});
    const std::vector<QRect> halves{{0, 0, 320, 480}, {320, 0, 320, 480}, {600, 0, 100, 10}};

    input.showWindow(0, 0, 640, 480, redColour);
    auto first = grabber.grab(halves);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_FALSE(first[2]) << "a rectangle off the screen has no picture";
    ASSERT_TRUE(first[0] && first[1]);
    EXPECT_EQ(first[1]->size(), QSize(320, 480));

    input.showWindow(0, 0, 640, 480, greenColour);
    auto second = grabber.grab(halves);
    EXPECT_EQ(pictureColour(second[0]), greenColour);
    EXPECT_EQ(pictureColour(first[0]), redColour);
    EXPECT_EQ(pictureColour(first[1]), redColour);

    // A copy of a picture shares its pixels: it keeps them from the next grab too.
    const QImage kept = *first[1];
    first.clear();
    input.showWindow(0, 0, 640, 480, blueColour);
    auto third = grabber.grab(halves);
    EXPECT_EQ(pictureColour(third[1]), blueColour);
    EXPECT_EQ(kept.pixel(5, 5) & 0xffffff, redColour);
    EXPECT_EQ(pictureColour(second[1]), greenColour);

    second.clear();
    third.clear();
    input.showWindow(0, 0, 640, 480, greyColour);
    const auto fourth = grabber.grab(halves);
    EXPECT_EQ(pictureColour(fourth[0]), greyColour);
    EXPECT_EQ(pictureColour(fourth[1]), greyColour);
    EXPECT_EQ(kept.pixel(5, 5) & 0xffffff, redColour);
}

} // namespace
} // namespace corvane
