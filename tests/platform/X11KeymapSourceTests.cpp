#include "platform/system/X11KeymapSource.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::VirtualDisplay;

// setxkbmap replaces the server's keymap and switching groups selects another input source: the
// source takes in each change and reports it once the new keymap is readable.
TEST(X11KeymapSourceTest, FollowsSetxkbmapAndGroupSwitches)
{
    VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    display.run("setxkbmap", {"-layout", "us"});
    auto source = x11::KeymapSource::connect(display.name().toUtf8().constData());
    ASSERT_TRUE(source);
    int changes = 0;
    QObject::connect(source.get(), &x11::KeymapSource::inputSourceChanged, [&] { ++changes; });
    EXPECT_EQ(source->keymap()->text(6, 0, source->group()), "z");

    display.run("setxkbmap", {"-layout", "de"});
    ASSERT_TRUE(testing::waitFor([&] { return source->keymap()->text(6, 0, source->group()) == "y"; }));
    EXPECT_GE(changes, 1);

    // Two layouts: the first group is selected.
    display.run("setxkbmap", {"-layout", "us,fr"});
    ASSERT_TRUE(testing::waitFor([&] { return source->keymap()->groupCount() == 2; }));
    EXPECT_EQ(source->group(), 0u);
    EXPECT_EQ(source->keymap()->text(0, 0, source->group()), "a");
    display.run("setxkbmap", {"-layout", "fr,us"});
    ASSERT_TRUE(testing::waitFor([&] { return source->keymap()->text(0, 0, source->group()) == "q"; }));
}

TEST(X11KeymapSourceTest, NoServerGivesNoSource) { EXPECT_FALSE(x11::KeymapSource::connect(":987654")); }

} // namespace
} // namespace corvane
