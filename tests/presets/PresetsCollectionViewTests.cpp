/*
 * Drives the presets grid with synthetic pointer events and compares the actions it reports, the
 * state of its tiles and a picture of the whole. The fixture hands over the presets and a handler
 * before showing the controller, because the list is taken when the view first loads; the handler
 * then appends to a shared list of reports in the order they come. Size changes under the pointer
 * take time, so those tests wait on the event loop.
 */
#include "Corvane/presets/PresetsCollectionViewController.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/WidgetMouse.h"

#include <QEnterEvent>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace corvane {
namespace {

// One call of the actions handler. Comparison takes the action and the whole preset, so two
// presets that share an id still make different reports; the preset is absent when the pointer
// leaves the grid itself.
struct Report {
    PresetsCollectionAction action;
    std::optional<Preset> preset;
    bool operator==(const Report&) const = default;
};

// Sends the event straight to the widget, so its handler has run on return and the real pointer
// plays no part. The same point is given in widget, window and screen coordinates, as the event
// requires.
void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(1, 1), widget.mapTo(widget.window(), QPointF(1, 1)), widget.mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

// A grid shown with the presets given, writing down what it reports.
class PresetsCollectionTest : public ::testing::Test {
protected:
    PresetsCollectionViewController controller;
    std::vector<Report> reports;

    void show(std::vector<Preset> presets)
    {
        // Must come before show(): presets set after the first showing do not reach the grid.
        controller.presets = std::move(presets);
        controller.actionsHandler = [this](PresetsCollectionViewController&, PresetsCollectionAction action,
                                           const std::optional<Preset>& preset) { reports.push_back({action, preset}); };
        controller.resize(300, 200);
        controller.show();
        QCoreApplication::processEvents();
    }
    // The row must be below tiles(), since the item is dereferenced unchecked.
    PresetView& tile(int row) { return *controller.item(row)->presetView; }
    int tiles() { return controller.presetsCollectionView()->model()->rowCount(); }
};

// Presets that share an id (as two files storing one name do) each get their own tile, which
// shows and reports its own preset.
TEST_F(PresetsCollectionTest, TilesReportTheirOwnPresetsEvenWhenIdsRepeat)
{
    const Preset first{"same", "First", false};
    const Preset second{"same", "Second", false};
    show({first, second});
    ASSERT_EQ(tiles(), 2);
    EXPECT_EQ(tile(0).name(), "First");
    EXPECT_EQ(tile(1).name(), "Second");
    // The widget the grid has placed at row 1 must be the very tile that the controller's item
    // holds.
    EXPECT_EQ(controller.presetsCollectionView()->indexWidget(controller.presetsCollectionView()->model()->index(1, 0)),
              &tile(1));

    enter(tile(0));
    leave(tile(0));
    enter(tile(1));
    testing::clickMouse(&tile(1)); // goes through the tile to the grid, which selects
    leave(tile(1));
    leave(*controller.presetsCollectionView());
    const std::vector<Report> expected{
        {PresetsCollectionAction::higlight, first}, {PresetsCollectionAction::unhilight, first},
        {PresetsCollectionAction::higlight, second}, {PresetsCollectionAction::select, second},
        {PresetsCollectionAction::unhilight, second}, {PresetsCollectionAction::outside, std::nullopt},
    };
    EXPECT_EQ(reports, expected);
    EXPECT_FALSE(controller.presetsCollectionView()->selectionModel()->hasSelection()) << "no tile stays selected";
}

TEST_F(PresetsCollectionTest, TheImageGrowsUnderThePointerAndShrinksBack)
{
    show({{"a", "a", false}});
    const QRect resting = tile(0).imageView->geometry();
    EXPECT_EQ(resting.width(), PresetsCollectionViewController::tileSize - 4);
    enter(tile(0));
    // The scale arrives at its final value over several turns of the event loop, so the geometry
    // is only compared once it is there.
    ASSERT_TRUE(testing::waitFor([&] { return tile(0).imageScale() == PresetView::hoverScale; }));
    EXPECT_GT(tile(0).imageView->width(), resting.width());
    // Growth is about the centre, so the picture does not slide under the pointer.
    EXPECT_EQ(tile(0).imageView->geometry().center(), resting.center());
    leave(tile(0));
    ASSERT_TRUE(testing::waitFor([&] { return tile(0).imageScale() == 1.0; }));
    EXPECT_EQ(tile(0).imageView->geometry(), resting);
}

TEST_F(PresetsCollectionTest, TheNameLineShowsTheNameCutToTheTileOrNothing)
{
    const std::string longName(60, 'w');
    show({{"n", std::nullopt, true}, {"l", longName, false}});
    EXPECT_EQ(tile(0).textField->text(), "");
    EXPECT_TRUE(tile(1).textField->text().endsWith(QChar(0x2026)));
    // Measured with the line's own font, so the check holds whatever font the machine supplies.
    EXPECT_LE(tile(1).textField->fontMetrics().horizontalAdvance(tile(1).textField->text()), tile(1).width());
    // The cut is for display only: the accessible name keeps all 60 characters.
    EXPECT_EQ(tile(1).accessibleName(), QString::fromStdString(longName));
}

// Each tile draws its own name under its image; the grid draws nothing more, so every name
// shows once.
TEST_F(PresetsCollectionTest, EachNameShowsOnceUnderItsTile)
{
    show({{"a", "Ocean", false}, {"b", "Dark code", false}, {"c", "Blog header", false}, {"d", std::nullopt, true}});
    ASSERT_EQ(tiles(), 4);
    EXPECT_TRUE(matchesGolden(controller.grab().toImage(), "presets-grid"));
}

TEST_F(PresetsCollectionTest, TheListIsShownOnceWhenTheViewLoads)
{
    show({});
    EXPECT_EQ(tiles(), 0);
    // Leaving the grid is reported even when it has no tiles.
    leave(*controller.presetsCollectionView());
    EXPECT_EQ(reports, (std::vector<Report>{{PresetsCollectionAction::outside, std::nullopt}}));

    // The view has loaded already, so neither the new list nor a second showing adds a tile: the
    // count stays at 0.
    controller.presets = {{"a", "a", false}};
    controller.hide();
    controller.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tiles(), 0);
}

} // namespace
} // namespace corvane
