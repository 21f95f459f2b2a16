#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/PresetsToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "tests/presets/PresetsTesting.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/PresentedErrors.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The looks the editor's preview was rendered with, in order.
struct RenderedLooks {
    std::mutex lock;
    std::vector<SnapshotAttributes> looks;

    std::size_t count()
    {
        std::scoped_lock guard(lock);
        return looks.size();
    }
    SnapshotAttributes last()
    {
        std::scoped_lock guard(lock);
        return looks.back();
    }
};

std::string backgroundOf(const SnapshotAttributes& look) { return look.backgroundAttributes.color.hexString(); }

AnnotationAttributes rectangleAnnotation()
{
    AnnotationAttributes annotation;
    annotation.type = AnnotationType::rectangle;
    annotation.values = {0.1, 0.1, 0.5, 0.5};
    return annotation;
}

// An editor showing a text document with one annotation, its presets in a folder of the test's,
// its preview rendered by a recorder.
class PresetsMenuTest : public ::testing::Test {
protected:
    // The document has no package: an autosave that comes due in a slow run would stop the test
    // with a modal box.
    testing::PresentedErrors presented;
    QTemporaryDir temporary;
    fs::path folder = fs::path(temporary.path().toStdString()) / "Presets";
    std::shared_ptr<SnapshotSettingsManager> userPresets = std::make_shared<SnapshotSettingsManager>(folder);
    std::shared_ptr<RenderedLooks> rendered = std::make_shared<RenderedLooks>();
    std::unique_ptr<MainViewController> editor;
    std::shared_ptr<CorvaneDocument> document = testing::makeDocument(ContentType::text);
    std::string documentBackground;

    void SetUp() override
    {
        testing::settleListings();
        MainViewServices services = MainViewServices::standard();
        services.userPresets = userPresets;
        services.presetsManager = std::make_shared<PresetsManager>(*userPresets);
        services.renderStillPreview = [looks = rendered](const SnapshotAttributes& look, const AnimationAttributes&,
                                                         const SnapshotContent&) -> std::expected<QImage, SnapshotError> {
            std::scoped_lock guard(looks->lock);
            looks->looks.push_back(look);
            return QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
        };
        editor = std::make_unique<MainViewController>(nullptr, services);

        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        settings.snapshotAttributes->annotationsAttributes.hasAnnotations = true;
        settings.snapshotAttributes->annotationsAttributes.annotations = {rectangleAnnotation()};
        document->setSnapshotSettings(settings);
        documentBackground = backgroundOf(*settings.snapshotAttributes);
        editor->showDocument(document, false);
        settle();
    }

    PresetsToolbarMenuProvider& provider() { return *editor->presetsToolbarMenuProvider; }
    QMenu& menu() { return *provider().toolbarMenu(); }

    // A user preset whose look has this background, listed once the folder is relisted.
    fs::path savePreset(const QString& name, const std::string& background)
    {
        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        settings.snapshotAttributes->backgroundAttributes.color = Color::hex(background);
        testing::PostedNotifications listed("SnapshotSettingsListHasChanged");
        const auto file = userPresets->saveUserSnapshotSettings(settings, name);
        EXPECT_TRUE(file.has_value());
        EXPECT_TRUE(listed.waitForMoreThan(0));
        return file.value_or(fs::path());
    }

    void open() { Q_EMIT menu().aboutToShow(); }
    QAction* item(const QString& title)
    {
        for (QAction* action : menu().actions())
            if (action->text() == title) return action;
        return nullptr;
    }
    // Every look asked for is decoded, every preview rendered and its result delivered.
    void settle()
    {
        QCoreApplication::processEvents();
        testing::waitFor([&] { return !provider().isDecodingLook() && !editor->isRenderingPreview(); });
        QCoreApplication::processEvents();
    }
    int undoSteps() { return document->undoManager().count(); }
};

TEST_F(PresetsMenuTest, ListsTheBuiltInPresetsThenTheUserPresetsByName)
{
    open();
    EXPECT_EQ(menu().objectName(), "presetsMenu");
    ASSERT_EQ(menu().actions().size(), 1) << "no separator without user presets";
    EXPECT_EQ(menu().actions()[0]->text(), "default");

    // Saved in this order, so "b" is the newer file; the second "a" file stores the name "a" too.
    savePreset("b", "#ff0000");
    const fs::path first = savePreset("a", "#00ff00");
    fs::copy_file(first, folder / "copy of a");
    testing::PostedNotifications listed("SnapshotSettingsListHasChanged");
    userPresets->reloadUserSnapshotSettings();
    ASSERT_TRUE(listed.waitForMoreThan(0));

    open(); // rebuilt at every opening
    QStringList titles;
    for (const QAction* action : menu().actions()) titles << (action->isSeparator() ? "--" : action->text());
    EXPECT_EQ(titles, (QStringList{"default", "--", "a", "a", "b"}));

    const auto builtIn = PresetsToolbarMenuProvider::presetOf(menu().actions()[0]);
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(*builtIn, (Preset{"default", "default", true}));
    const auto user = PresetsToolbarMenuProvider::presetOf(menu().actions()[4]);
    ASSERT_TRUE(user);
    EXPECT_EQ(*user, (Preset{SnapshotSettingsManager::presetId("b"), "b", false}));
    EXPECT_FALSE(PresetsToolbarMenuProvider::presetOf(menu().actions()[1])) << "the separator carries none";
    EXPECT_EQ(ToolbarMenuProvider::actionOf(menu().actions()[4]), "selectPreset:");
}

// Pointing at an item shows the preset's look with the document's own annotations; the document
// stays as it was. Leaving the items, or closing the menu without a choice, shows its own again.
TEST_F(PresetsMenuTest, APointedPresetIsPreviewedUntilThePointerLeavesOrTheMenuCloses)
{
    savePreset("Red", "#ff0000");
    ASSERT_NE(documentBackground, "#FF0000FF");
    const std::vector<std::pair<const char*, std::function<void()>>> endings{
        {"pointer leaves the items",
         [&] {
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(&menu(), &leave);
         }},
        {"menu closes", [&] { Q_EMIT menu().aboutToHide(); }},
    };
    for (const auto& [ending, end] : endings) {
        SCOPED_TRACE(ending);
        open();
        const std::size_t before = rendered->count();
        Q_EMIT menu().hovered(item("Red"));
        settle();
        ASSERT_EQ(rendered->count(), before + 1);
        const SnapshotAttributes previewed = rendered->last();
        EXPECT_EQ(backgroundOf(previewed), "#FF0000FF");
        ASSERT_EQ(previewed.annotationsAttributes.annotations.size(), 1u);
        EXPECT_EQ(previewed.annotationsAttributes.annotations[0].values, rectangleAnnotation().values);
        EXPECT_EQ(backgroundOf(*document->snapshotSettings().snapshotAttributes), documentBackground);

        Q_EMIT menu().hovered(item("Red"));
        settle();
        EXPECT_EQ(rendered->count(), before + 1) << "the same item again renders nothing";

        end();
        settle();
        ASSERT_EQ(rendered->count(), before + 2);
        EXPECT_EQ(backgroundOf(rendered->last()), documentBackground);

        end();
        settle();
        EXPECT_EQ(rendered->count(), before + 2) << "the document's look is shown already";
    }
    EXPECT_EQ(undoSteps(), 0);
}

// A user preset's look is decoded away from the window: only the look of the item still pointed
// at when its decoding ends is shown, and none once the pointer has left the items.
TEST_F(PresetsMenuTest, OnlyTheLookOfTheItemStillPointedAtIsShown)
{
    savePreset("Red", "#ff0000");
    savePreset("Green", "#00ff00");
    open();
    const std::size_t before = rendered->count();
    Q_EMIT menu().hovered(item("Red"));
    Q_EMIT menu().hovered(item("Green"));
    settle();
    ASSERT_EQ(rendered->count(), before + 1);
    EXPECT_EQ(backgroundOf(rendered->last()), "#00FF00FF");

    Q_EMIT menu().hovered(item("Red"));
    provider().highlightItem(nullptr); // the pointer leaves the items
    settle();
    ASSERT_EQ(rendered->count(), before + 2);
    EXPECT_EQ(backgroundOf(rendered->last()), documentBackground);
}

// The editor rebuilds its preview for reasons of its own (the pointer leaving the overlay, a
// settings refresh): while the pointer is on a preset, the rebuilt preview still shows it.
TEST_F(PresetsMenuTest, APreviewRebuiltWhileAPresetIsPointedStillShowsThePreset)
{
    savePreset("Red", "#ff0000");
    open();
    Q_EMIT menu().hovered(item("Red"));
    settle();
    editor->updatePreview();
    settle();
    EXPECT_EQ(backgroundOf(rendered->last()), "#FF0000FF");

    Q_EMIT menu().aboutToHide();
    settle();
    editor->updatePreview();
    settle();
    EXPECT_EQ(backgroundOf(rendered->last()), documentBackground) << "the menu closed: the document's look";
}

TEST_F(PresetsMenuTest, ChoosingAPresetAppliesItAsOneUndoStep)
{
    savePreset("Red", "#ff0000");
    open();
    Q_EMIT menu().hovered(item("Red"));
    settle();
    // As the menu does it: it hides, then the chosen item is triggered.
    Q_EMIT menu().aboutToHide();
    item("Red")->trigger();
    settle();

    EXPECT_EQ(backgroundOf(*document->snapshotSettings().snapshotAttributes), "#FF0000FF");
    EXPECT_EQ(document->snapshotSettings().snapshotAttributes->annotationsAttributes.annotations.size(), 1u)
        << "the document keeps its annotations";
    EXPECT_EQ(backgroundOf(rendered->last()), "#FF0000FF") << "the closing menu brings no old look back";
    ASSERT_EQ(undoSteps(), 1);

    document->undoManager().undo();
    settle();
    EXPECT_EQ(backgroundOf(*document->snapshotSettings().snapshotAttributes), documentBackground);
    EXPECT_EQ(backgroundOf(rendered->last()), documentBackground);
}

// Two files that store one name share one id: each item previews and applies its own file.
TEST_F(PresetsMenuTest, PresetsOfOneNameEachUseTheirOwnFile)
{
    const fs::path older = savePreset("a", "#00ff00");
    fs::rename(older, folder / "older a.snapshotsettings");
    fs::last_write_time(folder / "older a.snapshotsettings", fs::file_time_type::clock::now() - std::chrono::hours(1));
    savePreset("a", "#ff0000");
    open();
    ASSERT_EQ(menu().actions().size(), 4);
    QAction* newerItem = menu().actions()[2];
    QAction* olderItem = menu().actions()[3];
    ASSERT_EQ(newerItem->text(), "a");
    ASSERT_EQ(olderItem->text(), "a");
    EXPECT_EQ(PresetsToolbarMenuProvider::presetOf(newerItem), PresetsToolbarMenuProvider::presetOf(olderItem));

    for (const auto& [item, background] : {std::pair{olderItem, "#00FF00FF"}, std::pair{newerItem, "#FF0000FF"}}) {
        Q_EMIT menu().hovered(item);
        settle();
        EXPECT_EQ(backgroundOf(rendered->last()), background);
    }
    olderItem->trigger();
    settle();
    EXPECT_EQ(backgroundOf(*document->snapshotSettings().snapshotAttributes), "#00FF00FF");
}

// A preview shows a preset's pictures no larger than its view shows them: a large background
// picture or logo is not held whole while the pointer rests on the item. The logo is laid out as
// the whole one is. Choosing the preset gives the document the whole pictures.
TEST_F(PresetsMenuTest, APreviewReadsThePresetsPicturesAtTheSizeItsViewShowsThem)
{
    QImage background(2048, 1536, QImage::Format_RGB32);
    background.fill(QColor(0x2a, 0x82, 0xda));
    QImage logo(1024, 1024, QImage::Format_ARGB32);
    logo.fill(QColor(200, 40, 40, 160));
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    settings.snapshotAttributes->drawLogo = true;
    settings.snapshotAttributes->backgroundAttributes.type = BackgroundAttributes::BackgroundType::image;
    settings.snapshotAttributes->backgroundAttributes.imageAttributes.image = Image(background);
    settings.snapshotAttributes->logoAttributes.logo = Image(logo);
    settings.snapshotAttributes->logoAttributes.scale = 0.25;
    testing::PostedNotifications listed("SnapshotSettingsListHasChanged");
    ASSERT_TRUE(userPresets->saveUserSnapshotSettings(settings, "Pictures"));
    ASSERT_TRUE(listed.waitForMoreThan(0));

    editor->contentViews()->resize(320, 240);
    ASSERT_EQ(editor->previewPixelSize(), QSize(320, 240));
    open();
    Q_EMIT menu().hovered(item("Pictures"));
    settle();
    const SnapshotAttributes previewed = rendered->last();
    const auto& shownBackground = previewed.backgroundAttributes.imageAttributes.image;
    ASSERT_TRUE(shownBackground && shownBackground->hasPicture());
    EXPECT_EQ(shownBackground->picture->size(), QSize(320, 240));
    ASSERT_TRUE(previewed.logoAttributes.hasLogoImage());
    EXPECT_EQ(previewed.logoAttributes.logoPicture()->size(), QSize(320, 320));
    for (const double width : {2000.0, 200.0}) {
        const wren::Size shownLogo = Layout::logoSize(previewed.logoAttributes, width);
        const wren::Size wholeLogo = Layout::logoSize(settings.snapshotAttributes->logoAttributes, width);
        EXPECT_NEAR(shownLogo.width, wholeLogo.width, 1e-9) << width;
        EXPECT_NEAR(shownLogo.height, wholeLogo.height, 1e-9) << width;
    }

    Q_EMIT menu().aboutToHide();
    item("Pictures")->trigger();
    settle();
    const SnapshotAttributes applied = *document->snapshotSettings().snapshotAttributes;
    EXPECT_EQ(applied.backgroundAttributes.imageAttributes.image->picture->size(), background.size());
    EXPECT_EQ(applied.logoAttributes.logoPicture()->size(), logo.size());
    EXPECT_EQ(applied.logoAttributes.scale, 0.25);
}

// Each preset is read once, when the folder is listed: pointing at an item or choosing it reads
// no file, so a file changed or gone since then neither holds up the pointer nor changes the look.
TEST_F(PresetsMenuTest, ItemsShowTheLookReadWhenTheFolderWasListed)
{
    const fs::path red = savePreset("Red", "#ff0000");
    open();
    fs::remove(red);
    testing::CapturedLog log;
    Q_EMIT menu().hovered(item("Red"));
    settle();
    EXPECT_EQ(backgroundOf(rendered->last()), "#FF0000FF");
    item("Red")->trigger();
    settle();
    EXPECT_EQ(backgroundOf(*document->snapshotSettings().snapshotAttributes), "#FF0000FF");
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();

    testing::PostedNotifications listed("SnapshotSettingsListHasChanged");
    userPresets->reloadUserSnapshotSettings();
    ASSERT_TRUE(listed.waitForMoreThan(0));
    open();
    EXPECT_EQ(item("Red"), nullptr) << "the next listing drops it";
}

// More presets than the screen holds: the menu keeps to the screen and scrolls, so the last item
// can be reached as the first can, and a very long name is cut rather than widening the menu.
TEST_F(PresetsMenuTest, ALongMenuScrollsWithinTheScreen)
{
    fs::create_directories(folder);
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    const std::string longName(SnapshotSettingsManager::maximumNameBytes, 'w');
    for (int index = 0; index < 2000; ++index) {
        settings.name = index == 0 ? longName : QStringLiteral("Preset %1").arg(index, 4, 10, QLatin1Char('0')).toStdString();
        ASSERT_TRUE(settings.write(folder / (std::to_string(index) + ".snapshotsettings")));
    }
    testing::PostedNotifications listed("SnapshotSettingsListHasChanged");
    userPresets->reloadUserSnapshotSettings();
    ASSERT_TRUE(listed.waitForMoreThan(0, 60000));

    menu().popup(QPoint(0, 0));
    ASSERT_TRUE(testing::waitFor([&] { return menu().isVisible(); }));
    ASSERT_EQ(menu().actions().size(), 2002);
    const QRect screen = menu().screen()->availableGeometry();
    EXPECT_LE(menu().width(), screen.width());
    EXPECT_LE(menu().height(), screen.height());
    // Sorted last, the long name is shown cut, whole in its tip.
    QAction* last = menu().actions().back();
    EXPECT_LT(last->text().size(), 100);
    EXPECT_EQ(last->toolTip().toStdString(), longName);
    EXPECT_EQ(menu().actionGeometry(last).left(), menu().actionGeometry(menu().actions().front()).left())
        << "one column";

    // The End key makes the last item active and scrolls it into the menu.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu(), &end);
    EXPECT_EQ(menu().activeAction(), last);
    EXPECT_TRUE(menu().rect().contains(menu().actionGeometry(last))) << "scrolled into view";
    menu().hide();
}

TEST_F(PresetsMenuTest, WithoutItsMainViewTheMenuDoesNothing)
{
    savePreset("Red", "#ff0000");
    open();
    QPointer<QAction> red = item("Red");
    std::unique_ptr<PresetsToolbarMenuProvider> orphan = std::move(editor->presetsToolbarMenuProvider);
    editor.reset();

    Q_EMIT orphan->toolbarMenu()->hovered(red);
    red->trigger();
    Q_EMIT orphan->toolbarMenu()->aboutToHide();
    QCoreApplication::processEvents();
    Q_EMIT orphan->toolbarMenu()->aboutToShow();
    EXPECT_TRUE(orphan->toolbarMenu()->actions().isEmpty());
    EXPECT_EQ(undoSteps(), 0);
}

} // namespace
} // namespace corvane
