#include "Corvane/panels/SettingsCollectionView.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

QWidget* paneOfHeight(int height)
{
    auto* pane = new QWidget;
    pane->setFixedHeight(height);
    return pane;
}

SettingsPaneData paneData(std::int64_t section, std::int64_t number, QWidget* view)
{
    return {SectionPaneIndexIdentifier{section}, SettingPaneIndexIdentifier{number}, view};
}

TEST(SettingsCollectionViewTest, PanesShowBySectionThenPaneWhateverTheOrderOfAdding)
{
    SettingsCollectionView collection;
    QWidget* a = paneOfHeight(40);
    QWidget* b = paneOfHeight(40);
    QWidget* c = paneOfHeight(40);
    collection.addPanes({paneData(1, 0, a), paneData(0, 3, b), paneData(0, 2, c)});
    EXPECT_EQ(collection.shownKeys(), (std::vector<std::int64_t>{2, 3, 10000}));

    QWidget* replacement = paneOfHeight(60);
    collection.addPanes({paneData(0, 3, replacement)});
    EXPECT_EQ(collection.settingsPanes().at(3).view, replacement) << "one pane per section and number";
    EXPECT_EQ(collection.shownKeys().size(), 3u);
}

TEST(SettingsCollectionViewTest, ADelayedChangeIsAppliedOnce)
{
    SettingsCollectionView collection;
    int applied = 0;
    QObject::connect(&collection, &SettingsCollectionView::snapshotApplied, [&] { ++applied; });
    collection.delayedApply = true;
    collection.removeAllPanes();
    collection.addPanes({paneData(0, 0, paneOfHeight(20))});
    collection.addPanes({paneData(5, 0, paneOfHeight(20))});
    EXPECT_EQ(applied, 0);
    collection.delayedApply = false;
    collection.applySnapshot();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(collection.shownKeys(), (std::vector<std::int64_t>{0, 50000}));
}

TEST(SettingsCollectionViewTest, PanesAreSpacedAndSizedToTheSidebar)
{
    SettingsCollectionView collection;
    collection.resize(272, 600);
    QWidget* first = paneOfHeight(40);
    QWidget* second = paneOfHeight(30);
    QWidget* third = paneOfHeight(20);
    collection.addPanes({paneData(0, 0, first), paneData(0, 1, second), paneData(1, 0, third)});
    collection.show();
    QCoreApplication::processEvents();
    const auto top = [&](QWidget* pane) { return pane->mapTo(&collection, QPoint(0, 0)).y(); };
    EXPECT_EQ(top(first), 10);
    EXPECT_EQ(top(second), 10 + 40 + 5);
    EXPECT_EQ(top(third), 10 + 40 + 5 + 30 + 5);
    EXPECT_EQ(first->mapTo(&collection, QPoint(0, 0)).x(), 10);
    EXPECT_EQ(collection.itemSize(1).height(), 30);

    const testing::CapturedLog log(wren::LogLevel::error);
    EXPECT_EQ(collection.itemSize(42), QSize(0, 0));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors().front(), "pane 42 not found");
}

} // namespace
} // namespace corvane
