// The settings' real-valued slider as an assistive technology sees it, in a program of its own on
// a private desktop: found by its name, read through the value interface and dragged with the
// pointer from the place that the tree gives.
#include "Corvane/controls/ValueSlider.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"

#include <QCoreApplication>
#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>

namespace corvane {
namespace {

constexpr const char* accessibleSliderChildVariable = "CORVANE_ACCESSIBLE_SLIDER_CHILD";

TEST(AccessibleSliderChild, ShowsASlider)
{
    if (qEnvironmentVariableIsEmpty(accessibleSliderChildVariable)) GTEST_SKIP() << "run by AccessibleSliderTest";
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(40, 40, 320, 60);
    auto* slider = new ValueSlider(Qt::Horizontal, &window);
    slider->setAccessibleName("Opacity");
    slider->setRange(0.0, 1.0);
    slider->setDoubleValue(0.0);
    (new QVBoxLayout(&window))->addWidget(slider);
    window.show();
    ASSERT_TRUE(testing::waitFor([&] { return window.windowHandle()->isExposed(); }));
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    testing::runEvents(60000); // until the test ends it
}

TEST(AccessibleSliderTest, ASliderIsReadThroughTheTreeAndDraggedWithThePointer)
{
    testing::VirtualDisplay display{"640x480x24"};
    ASSERT_TRUE(display.ready());
    testing::PrivateSessionBus bus;
    ASSERT_TRUE(bus.ready());
    testing::AccessibilityBus accessibility(bus.address(), display.name());
    ASSERT_TRUE(accessibility.ready()) << accessibility.log().toStdString();

    QProcess child;
    auto environment = display.environment();
    environment.insert(accessibleSliderChildVariable, "1");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    testing::enableAccessibility(environment);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AccessibleSliderChild.ShowsASlider"});
    QByteArray said;
    ASSERT_TRUE(testing::waitFor(
        [&] {
            child.waitForReadyRead(10);
            said += child.readAllStandardOutput();
            return said.contains("ready\n");
        },
        20000))
        << said.toStdString();

    const testing::AccessibleTree tree(accessibility);
    const auto application = tree.waitForApplication(child.processId());
    ASSERT_TRUE(application);
    const auto slider = tree.waitFor(*application, {"Opacity", "slider"});
    ASSERT_TRUE(slider);
    // The value interface tells the slider's whole steps, not the real value it stands for.
    const auto before = tree.value(*slider);
    ASSERT_TRUE(before) << testing::describe(before.error());
    EXPECT_EQ(before->current, 0);
    EXPECT_EQ(before->minimum, 0);
    EXPECT_EQ(before->maximum, ValueSlider::stepCount);

    // At the minimum the handle is at the left end of the extents.
    const auto extents = tree.extents(*slider);
    ASSERT_TRUE(extents && extents->width() > 100) << (extents ? extents->width() : -1);
    testing::X11TestInput user(display.name().toStdString());
    ASSERT_TRUE(user.ready());
    const int y = extents->center().y();
    user.drag(extents->left() + 4, y, extents->right() + 20, y);
    ASSERT_TRUE(testing::waitFor([&] {
        const auto now = tree.value(*slider);
        return now && now->current == now->maximum;
    })) << tree.value(*slider).value_or(testing::AccessibleValue()).current;

    child.kill();
    child.waitForFinished(5000);
}

} // namespace
} // namespace corvane
