// Where the stop window stands when the desktop has no tray: out of the recorded area wherever
// the screens leave room for it.
#include "Corvane/recording/StopWindowPlacement.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(StopWindowPlacement, TheRecordedAreaOnTheDesktop)
{
    const ScreenRecordSource output{nullptr, "DP-1", 11, QSize(1920, 1080), std::nullopt};
    // A monitor that shows the right half of a 2560-wide output.
    const ScreenRecordSource monitor{nullptr, "DP-1", 12, QSize(2560, 1080), QRect(1280, 0, 1280, 1080)};
    const struct {
        const char* name;
        ScreenRecordSource source;
        QRect geometry;
        qreal ratio;
        std::optional<QRectF> crop;
        QRect expected;
    } cases[] = {
        {"a whole screen", output, {0, 0, 1920, 1080}, 1, std::nullopt, {0, 0, 1920, 1080}},
        {"an empty crop is the whole screen", output, {0, 0, 1920, 1080}, 1, QRectF(), {0, 0, 1920, 1080}},
        // The crop counts from the bottom: 1080 - 360 - 240 = 480 from the top.
        {"an area", output, {0, 0, 1920, 1080}, 1, QRectF(200, 360, 320, 240), {200, 480, 320, 240}},
        {"an area on a screen right of another", output, {1280, 0, 1920, 1080}, 1, QRectF(0, 0, 100, 100),
         {1280, 980, 100, 100}},
        {"twice as many device pixels", output, {0, 0, 960, 540}, 2, QRectF(200, 360, 320, 240), {100, 240, 160, 120}},
        {"a monitor's part of its output", monitor, {1280, 0, 1280, 1080}, 1, QRectF(1380, 80, 200, 100),
         {1380, 900, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordedDesktopArea(c.source, c.geometry, c.ratio, c.crop), c.expected);
    }
}

TEST(StopWindowPlacement, ACornerOutsideTheRecordedArea)
{
    const QSize window(150, 40);
    const QRect main(0, 0, 1280, 800);
    const QRect right(1280, 0, 1024, 768);
    const struct {
        const char* name;
        std::vector<QRect> screens;
        std::optional<QRect> recorded;
        QPoint expected;
    } cases[] = {
        {"nothing recorded: top right", {main}, std::nullopt, {1118, 12}},
        {"an area away from the corner", {main}, QRect(200, 200, 320, 240), {1118, 12}},
        {"an area over the top right corner: top left", {main}, QRect(900, 0, 380, 300), {12, 12}},
        {"an area over the whole top: bottom right", {main}, QRect(0, 0, 1280, 500), {1118, 748}},
        {"a whole screen: the other screen", {main, right}, main, {2142, 12}},
        // 150 pixels free along the right edge, the window's width: room only without the margin.
        {"flush with the edge where the margin does not fit", {main}, QRect(0, 0, 1130, 800), {1130, 0}},
        {"no room at all: recorded, top right", {main}, main, {1118, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint position = stopWindowPosition(window, c.screens, c.recorded);
        EXPECT_EQ(position, c.expected);
    }
}

} // namespace
} // namespace corvane
