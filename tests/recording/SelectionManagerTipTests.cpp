// The picker's tip names the keys the picker reads as Linux keyboards label them.
#include "Corvane/recording/SelectionManagerTip.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SelectionManagerTip, NamesTheKeysOfALinuxKeyboardInItsOrder)
{
    const TipsAlert::Tip tip = selectionManagerTip();
    EXPECT_EQ(tip.identifier, "SelectionManagerTips") << "the silenced tips are remembered by it";
    EXPECT_EQ(tip.messageText, "Usefull shotcuts");
    EXPECT_TRUE(tip.buttons.isEmpty()) << "one OK";

    const QStringList lines = tip.informativeText.split(QLatin1Char('\n'));
    // The key each line names, in the tip's order; Super is what offers whole screens alone.
    const QStringList keys{"Alt", "Shift", "Ctrl", "Super", "Esc"};
    ASSERT_EQ(lines.size(), keys.size()) << tip.informativeText.toStdString();
    for (qsizetype index = 0; index < keys.size(); ++index)
        EXPECT_TRUE(lines[index].contains(keys[index])) << lines[index].toStdString();
    for (const QString macOnly : {"⌥", "⌘", "⌃", "Option", "Command", "⎋"})
        EXPECT_FALSE(tip.informativeText.contains(macOnly)) << macOnly.toStdString();
}

} // namespace
} // namespace corvane
