/*
 * Checks that a screen is found by its exact name, that one fixed name stands for the primary
 * screen, and that an unknown name gives a null pointer.
 */
#include "CorvaneCore/imaging/ScreenLookup.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ScreenLookup, FindsTheMainScreenAndScreensByExactName)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(screenNamed("mainscreen"), primary);
    EXPECT_EQ(screenNamed(primary->name()), primary);
    EXPECT_EQ(screenNamed("no such screen"), nullptr);
}

TEST(ScreenLookup, MainScreenIsOnlyTheExactLowerCaseName)
{
    // The null expected below proves something only while no attached screen really bears this
    // name.
    for (QScreen* screen : QGuiApplication::screens()) ASSERT_NE(screen->name(), QStringLiteral("MainScreen"));
    EXPECT_EQ(screenNamed("MainScreen"), nullptr);
    EXPECT_EQ(screenNamed(" mainscreen"), nullptr);
}

} // namespace
} // namespace corvane
