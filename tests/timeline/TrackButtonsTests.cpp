#include "Corvane/controls/ControlFont.h"
#include "Corvane/timeline/TrackActionButton.h"
#include "Corvane/timeline/TrackHeaderButton.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

// The timeline's buttons carry their control size as the sidebar's controls do: the font of that
// size, and the size mark that styles draw by.
TEST(TrackButtonsTest, EachButtonCarriesTheFontAndTheMarkOfItsSize)
{
    const struct {
        const char* name;
        std::unique_ptr<QWidget> button;
        ControlSize size;
        Qt::WidgetAttribute mark;
    } cases[] = {
        {"header", std::make_unique<TrackHeaderButton>(), ControlSize::small, Qt::WA_MacSmallSize},
        {"action", std::make_unique<TrackActionButton>(), ControlSize::mini, Qt::WA_MacMiniSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.button->font().pixelSize(), qRound(systemFontSize(c.size)));
        for (const Qt::WidgetAttribute mark : {Qt::WA_MacNormalSize, Qt::WA_MacSmallSize, Qt::WA_MacMiniSize})
            EXPECT_EQ(c.button->testAttribute(mark), mark == c.mark) << mark;
    }
}

} // namespace
} // namespace corvane
