// Window titles are other programs' text: the sources menu shows them tamed.
#include "Corvane/presets/WindowMenuTitle.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(WindowMenuTitle, DropsControlsAndElidesLongTitles)
{
    // Sixty is the most a title may show, the ellipsis included: 60 letters stay, 61 become 59 and
    // the ellipsis.
    const std::string sixty(60, 'a');
    const std::string tenKilobytes(10 * 1024, 'b');
    // "e" with a combining acute accent, twice as long in code units as it looks.
    std::string accented;
    // Each pass adds three bytes that make two UTF-16 units but one visible letter, so 70 passes
    // give 140 units and 70 letters. The expected title keeps 59 * 3 = 177 bytes, which is 59
    // whole letters, so the limit counts letters as seen.
    for (int index = 0; index < 70; ++index) accented += "e\xcc\x81";
    const struct {
        const char* name;
        std::string title;
        QString shown;
    } cases[] = {
        {"a plain title", "Notes — Editor", QStringLiteral("Notes — Editor")},
        {"an empty title", "", QString()},
        {"an ampersand is shown", "Tom & Jerry", QStringLiteral("Tom && Jerry")},
        {"a right-to-left override cannot turn the name around", "report\xe2\x80\xaegpj.exe",
         QStringLiteral("reportgpj.exe")},
        {"isolates and marks go too", "a\xe2\x81\xa7" "b\xe2\x81\xa9\xe2\x80\x8f" "c", QStringLiteral("abc")},
        {"line breaks and tabs become spaces", "one\ntwo\tthree\r\n", QStringLiteral("one two three  ")},
        {"other controls go", std::string("bell\x07 esc\x1b[31m nul") + '\0' + "end",
         QStringLiteral("bell esc[31m nulend")},
        {"sixty characters are kept whole", sixty, QString::fromStdString(sixty)},
        {"longer ones end in an ellipsis", sixty + "z", QString(59, QLatin1Char('a')) + QChar(0x2026)},
        {"ten kilobytes", tenKilobytes, QString(59, QLatin1Char('b')) + QChar(0x2026)},
        {"a letter and its accent stay together", accented,
         QString::fromStdString(accented.substr(0, 59 * 3)) + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QString compares null and empty as equal, so the empty title passes with either.
        EXPECT_EQ(windowMenuTitle(c.title), c.shown);
    }
}

} // namespace
} // namespace corvane
