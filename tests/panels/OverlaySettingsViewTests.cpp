/*
 * Tests the panel that takes an overlay picture and opens the sheet for defining its shapes,
 * placed in a window and bound to a settings object. The binding stores a dropped picture, the
 * shapes of the old one are emptied, and the sheet comes up with default shapes on a working copy.
 * OK brings that copy into the settings, while Cancel leaves them as they are by then. Counting
 * the change notices checks that values which stay the same are not written again.
 */
#include "Corvane/panels/OverlayDefineViewController.h"
#include "Corvane/panels/OverlaySettingsView.h"
#include "Corvane/settings/SettingsObject.h"
#include "tests/panels/OverlayShapesTesting.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace {

// The panel in a window of its own, bound to a settings object.
class OverlaySettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = SettingsBaseView::make<OverlaySettingsView>();
        auto* layout = new QVBoxLayout(&window);
        // Adding the panel to the window's layout makes the window its parent, so the window
        // deletes it.
        layout->addWidget(panel);
        panel->setSettings(&settings);
        window.show();
    }
    // Null as long as no sheet has been opened on the window.
    OverlayDefineViewController* sheet() const { return window.findChild<OverlayDefineViewController*>(); }
    QString pictureFile(int width, int height)
    {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // The size is part of the name, so pictures of different sizes do not overwrite each other
        // in the folder.
        const QString path = folder.filePath(QStringLiteral("picture-%1x%2.png").arg(width).arg(height));
        picture.save(path);
        return path;
    }

    QTemporaryDir folder;
    SettingsObject settings;
    // Declared after settings, so the window and the panel in it are destroyed while the settings
    // object still exists.
    QWidget window;
    OverlaySettingsView* panel = nullptr;
};

TEST_F(OverlaySettingsViewTest, ADroppedPictureOpensTheSheetWithTheDefaultShapes)
{
    OverlayShapesObject old;
    old.innerShapes.push_back(OverlayShape(wren::Rect{{1, 2}, {3, 4}}));
    settings.setOverlayShapes(std::make_shared<OverlayShapesObject>(old));
    testing::userDropFile(*panel->imageStackView->imageView, pictureFile(1000, 500));

    EXPECT_EQ(settings.overlayImage().size(), QSize(1000, 500)) << "the well's binding stores the picture";
    EXPECT_TRUE(settings.overlayShapes()->innerShapes.empty()) << "the old picture's shapes are gone";
    OverlayDefineViewController* shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(panel->imageStackView->imageView->isEditable()) << "the well refuses edits while the sheet is up";
    EXPECT_EQ(shown->overlayRects()->outerShape.rect(), (wren::Rect{{0, 0}, {1000, 500}}));
    ASSERT_EQ(shown->overlayRects()->innerShapes.size(), 1u);
    // The default leaves a tenth free at each side: 100 of the width of 1000 and 50 of the height
    // of 500.
    EXPECT_EQ(shown->overlayRects()->innerShapes[0].rect(), (wren::Rect{{100, 50}, {800, 400}}));

    shown->cancel();
    EXPECT_TRUE(panel->imageStackView->imageView->isEditable());
    EXPECT_EQ(settings.overlayImage().size(), QSize(1000, 500)) << "Cancel keeps the new picture";
    // The default shapes existed only in the sheet's copy, so the settings still hold the shapes
    // emptied by the drop.
    EXPECT_EQ(settings.overlayShapes()->outerShape.rect(), (wren::Rect{{0, 0}, {0, 0}}));
    EXPECT_TRUE(settings.overlayShapes()->innerShapes.empty());
}

TEST_F(OverlaySettingsViewTest, DefineRectsEditsACopyAndNeedsAPicture)
{
    panel->buttonClicked();
    EXPECT_FALSE(sheet()) << "no picture, no sheet";

    QImage picture(400, 200, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    settings.setOverlayImage(picture);
    OverlayShapesObject stored;
    stored.outerShape = OverlayShape(wren::Rect{{0, 0}, {400, 200}});
    stored.innerShapes = {OverlayShape(wren::Rect{{10, 10}, {50, 50}})};
    settings.setOverlayShapes(std::make_shared<OverlayShapesObject>(stored));
    // Keeps the pointer, so that the check after Cancel can tell the same object from an equal
    // copy.
    const auto before = settings.overlayShapes();

    panel->buttonClicked();
    ASSERT_TRUE(sheet());
    // Reset would replace the inner shape at (10, 10) if the sheet worked on the settings' own
    // object, and the corner check at the end would show it.
    sheet()->reset();
    sheet()->cancel();
    EXPECT_EQ(settings.overlayShapes(), before) << "Cancel leaves the very object the settings held";
    EXPECT_EQ(settings.overlayShapes()->innerShapes[0].rect(), (wren::Rect{{10, 10}, {50, 50}}));
}

TEST_F(OverlaySettingsViewTest, ClearingTheWellClearsTheOverlay)
{
    testing::userDropFile(*panel->imageStackView->imageView, pictureFile(80, 60));
    ASSERT_TRUE(sheet());
    sheet()->ok();
    // OK stored the default inner shape, so the clearing below has something to remove.
    EXPECT_EQ(settings.overlayShapes()->innerShapes.size(), 1u);

    panel->imageStackView->imageView->setImage(QImage());
    // The well is emptied first, so the panel's change handler runs with a null image in it.
    panel->overlayImageChanged(panel->imageStackView->imageView);
    EXPECT_TRUE(settings.overlayImage().isNull());
    EXPECT_TRUE(settings.overlayShapes()->innerShapes.empty());
    EXPECT_EQ(settings.overlayShapes()->outerShape.rect(), (wren::Rect{{0, 0}, {0, 0}}));
}

// Each write of the settings is an undo step and a save: the panel and its sheet write only what
// changes. Deleting the picture wrote the empty picture twice, and OK wrote both keys always.
TEST(OverlaySettingsViewWrites, OnlyChangesAreWritten)
{
    QTemporaryDir folder;
    QImage stored(400, 200, QImage::Format_ARGB32);
    stored.fill(Qt::blue);
    QImage dropped(1000, 500, QImage::Format_ARGB32);
    dropped.fill(Qt::red);
    const QString droppedFile = folder.filePath(QStringLiteral("dropped.png"));
    ASSERT_TRUE(dropped.save(droppedFile));
    // Sends the key straight to the image well, so the window needs no focus.
    const auto pressDelete = [](OverlaySettingsView& panel) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.imageStackView->imageView, &press);
    };
    const auto sheetOf = [](QWidget& window) { return window.findChild<OverlayDefineViewController*>(); };
    const struct {
        const char* what;
        bool storedShapes; // the settings start with the picture `stored` and, when set, its shapes
        std::function<void(OverlaySettingsView&, QWidget&)> edit;
        // The number of change notices expected from edit alone; the picture and the shapes count
        // as one each.
        int changes;
    } cases[] = {
        {"a picture dropped where there are no shapes yet, then OK: the picture and the shapes", false,
         [&](OverlaySettingsView& p, QWidget& w) {
             // The settings hold no shapes yet, so the drop writes only the picture, and OK then
             // adds the shapes.
             testing::userDropFile(*p.imageStackView->imageView, droppedFile);
             sheetOf(w)->ok();
         }, 2},
        {"a picture dropped over one with shapes, then Cancel: the picture and the emptied shapes", true,
         [&](OverlaySettingsView& p, QWidget& w) {
             // Here the drop itself makes both writes, since there are shapes to empty, and Cancel
             // adds none.
             testing::userDropFile(*p.imageStackView->imageView, droppedFile);
             sheetOf(w)->cancel();
         }, 2},
        {"Define Rects, then OK with nothing moved", true,
         [&](OverlaySettingsView& p, QWidget& w) {
             p.buttonClicked();
             // The stored shapes are complete, so the sheet fills in no defaults and OK finds both
             // values equal to what the settings hold.
             sheetOf(w)->ok();
         }, 0},
        {"Define Rects, then Reset and OK: the shapes", true,
         [&](OverlaySettingsView& p, QWidget& w) {
             p.buttonClicked();
             // Reset turns the inner shape (10, 10, 50, 50) into the default for a 400 x 200
             // picture, (40, 20, 320, 160). The picture is the same as before, so OK writes one
             // key.
             sheetOf(w)->reset();
             sheetOf(w)->ok();
         }, 1},
        {"the picture deleted with its shapes", true, [&](OverlaySettingsView& p, QWidget&) { pressDelete(p); }, 2},
        {"the picture deleted without shapes", false, [&](OverlaySettingsView& p, QWidget&) { pressDelete(p); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsObject settings;
        settings.setOverlayImage(stored);
        if (c.storedShapes) {
            OverlayShapesObject shapes;
            shapes.outerShape = OverlayShape(wren::Rect{{0, 0}, {400, 200}});
            shapes.innerShapes = {OverlayShape(wren::Rect{{10, 10}, {50, 50}})};
            settings.setOverlayShapes(std::make_shared<OverlayShapesObject>(shapes));
        }
        QWidget window;
        OverlaySettingsView* panel = SettingsBaseView::make<OverlaySettingsView>();
        (new QVBoxLayout(&window))->addWidget(panel);
        panel->setSettings(&settings);
        window.show();
        int changes = 0;
        // Counting starts after the settings are filled and the panel is bound, so the writes of
        // the setup are left out.
        settings.settingsChangesActions = [&changes](SettingsObject&, bool) { ++changes; };
        c.edit(*panel, window);
        EXPECT_EQ(changes, c.changes);
        // A closed sheet can still be among the window's children until its deferred delete is
        // handled, so a hidden one passes as closed.
        EXPECT_FALSE(sheetOf(window) && sheetOf(window)->isVisible()) << "the sheet is closed";
        // Ends the binding while both the panel and this round's settings object still exist.
        panel->unbindSettings();
    }
}

TEST_F(OverlaySettingsViewTest, RowsWriteTheirKeys)
{
    // Each row is operated through its own widget and the result read from the settings, so the
    // test covers the binding from the panel to the settings.
    testing::userToggle(*panel->titleSwitch);
    EXPECT_EQ(settings.drawOverlay(), true);
    testing::userSlide(*panel->cornerRadiusStackView->slider, 100);
    EXPECT_EQ(settings.overlayFirstInnerShapeCornerRadius(), 100);
    testing::userSlide(*panel->cornerRadiusStackView->slider, 140);
    EXPECT_EQ(settings.overlayFirstInnerShapeCornerRadius(), 100) << "the range ends at 100";
    testing::userPickColor(*panel->colorStackView->colorWell, RgbaColor{0.5, 0.25, 0, 1});
    EXPECT_EQ(settings.overlayBackColor(), (RgbaColor{0.5, 0.25, 0, 1}));
}

} // namespace
} // namespace corvane
