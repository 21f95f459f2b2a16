/*
 * Checks that a default-built main view controller has neither a document nor an undo manager.
 */
#include "Corvane/main-view/MainViewController.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(MainViewSmokeTest, StartsWithoutADocument)
{
    MainViewController editor;
    EXPECT_EQ(editor.document(), nullptr);
    EXPECT_EQ(editor.undoManager(), nullptr);
}

} // namespace
} // namespace corvane
