/*
 * Checks the scrolling column that stacks the sidebar's panes: their order, spacing, background,
 * handling of deleted views and wheel behaviour. Panes are plain widgets of known height, filed
 * under a key of section times 10000 plus number, which also sets their order from top to bottom.
 * Changes are applied as a snapshot, at once or, while delayedApply is set, when applySnapshot is
 * called. Layout and colour tests process events before they measure, since positions are settled
 * only then.
 */
#include "Corvane/controls/SystemColors.h"
#include "Corvane/controls/WFScrollView.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsCollectionView.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace {

// The fixed height makes positions in the column computable by hand. The widget has no parent; the
// caller hands it to a collection.
QWidget* paneOfHeight(int height)
{
    auto* pane = new QWidget;
    pane->setFixedHeight(height);
    return pane;
}

// Section 1 with number 0 gets key 10000, and section 0 with number 3 gets key 3.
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
    // Added as 10000, 3, 2 and shown in ascending key order.
    EXPECT_EQ(collection.shownKeys(), (std::vector<std::int64_t>{2, 3, 10000}));

    QWidget* replacement = paneOfHeight(60);
    collection.addPanes({paneData(0, 3, replacement)});
    // The same section and number give key 3 again, so the new view takes the old one's place and
    // the count stays at three.
    EXPECT_EQ(collection.settingsPanes().at(3).view, replacement) << "one pane per section and number";
    EXPECT_EQ(collection.shownKeys().size(), 3u);
}

TEST(SettingsCollectionViewTest, ADelayedChangeIsAppliedOnce)
{
    SettingsCollectionView collection;
    int applied = 0;
    QObject::connect(&collection, &SettingsCollectionView::snapshotApplied, [&] { ++applied; });
    // While this is set, removing and adding only record the change; no snapshot is applied and no
    // signal is sent.
    collection.delayedApply = true;
    collection.removeAllPanes();
    collection.addPanes({paneData(0, 0, paneOfHeight(20))});
    collection.addPanes({paneData(5, 0, paneOfHeight(20))});
    EXPECT_EQ(applied, 0);
    collection.delayedApply = false;
    collection.applySnapshot();
    // One signal covers the removal and both additions.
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
    // The column has a margin of 10 at the top and left and a gap of 5 between panes, the same
    // within a section as between sections. The tops are therefore 10, 55 and 90.
    EXPECT_EQ(top(first), 10);
    EXPECT_EQ(top(second), 10 + 40 + 5);
    EXPECT_EQ(top(third), 10 + 40 + 5 + 30 + 5);
    EXPECT_EQ(first->mapTo(&collection, QPoint(0, 0)).x(), 10);
    EXPECT_EQ(collection.itemSize(1).height(), 30);

    const testing::CapturedLog log(wren::LogLevel::error);
    // An unknown key yields an empty size and one logged error instead of a failure.
    EXPECT_EQ(collection.itemSize(42), QSize(0, 0));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors().front(), "pane 42 not found");
}

// Each pane stands on the under-page colour, across the sidebar's width; around and between the
// panes the collection shows what lies behind it, until it is given a colour of its own.
TEST(SettingsCollectionViewTest, PanesStandOnTheUnderPageColourAndTheGapsShowWhatIsBehind)
{
    QWidget behind;
    behind.resize(272, 200);
    QPalette red = behind.palette();
    red.setColor(QPalette::Window, Qt::red);
    behind.setPalette(red);
    behind.setAutoFillBackground(true);
    // A child of the red widget, which therefore also deletes it.
    auto* collection = new SettingsCollectionView(&behind);
    collection->resize(272, 200);
    collection->addPanes({paneData(0, 0, paneOfHeight(40)), paneData(1, 0, paneOfHeight(30))});
    behind.show();
    QCoreApplication::processEvents();

    const QColor underPage = toQColor(underPageBackgroundColor(QApplication::palette()));
    // If the palette's under-page colour were red too, the checks below could not tell a pane from
    // a gap.
    ASSERT_NE(underPage.rgb(), QColor(Qt::red).rgb());
    // Grabbing the parent renders it together with the collection, so red shows wherever the
    // collection paints nothing.
    const auto colourAt = [&](int x, int y) { return behind.grab().toImage().pixelColor(x, y).rgb(); };
    // The first pane spans y 10 to 50 and the second 55 to 85, so 5, 52 and 150 fall outside both.
    // At x 3 and 268 the points lie in the 10 wide side margins, beside the pane widgets
    // themselves.
    EXPECT_EQ(colourAt(3, 5), QColor(Qt::red).rgb()) << "above the first pane";
    EXPECT_EQ(colourAt(3, 30), underPage.rgb()) << "the first pane's margin";
    EXPECT_EQ(colourAt(136, 30), underPage.rgb()) << "under the first pane";
    EXPECT_EQ(colourAt(136, 52), QColor(Qt::red).rgb()) << "between the sections";
    EXPECT_EQ(colourAt(268, 70), underPage.rgb()) << "the second pane's margin";
    EXPECT_EQ(colourAt(136, 150), QColor(Qt::red).rgb()) << "below the last pane";

    collection->setBackgroundColor(fromQColor(Qt::blue));
    QCoreApplication::processEvents();
    EXPECT_EQ(colourAt(136, 52), QColor(Qt::blue).rgb());
    EXPECT_EQ(colourAt(136, 150), QColor(Qt::blue).rgb());
    // The collection's own colour fills the gaps but does not replace the colour under the panes.
    EXPECT_EQ(colourAt(136, 30), underPage.rgb());
}

// Deletes a view behind the collection's back: the next snapshot must skip its pane, keep the
// others and log the missing key once.
TEST(SettingsCollectionViewTest, APaneWhoseViewIsGoneIsLeftOutAndLogged)
{
    SettingsCollectionView collection;
    QWidget* kept = paneOfHeight(40);
    QWidget* gone = paneOfHeight(40);
    collection.addPanes({paneData(0, 0, kept), paneData(0, 1, gone)});
    delete gone;
    const testing::CapturedLog log(wren::LogLevel::error);
    collection.applySnapshot();
    EXPECT_EQ(collection.shownKeys(), std::vector<std::int64_t>{0});
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors().front(), "pane 1 not found");
}

// A wheel turned as it reaches the window, where the pointer is.
void turnWheel(QWidget& window, QWidget& over, int notches)
{
    // Takes the middle of the control in window coordinates, so the control must be laid out
    // already.
    const QPointF at = over.mapTo(&window, QPointF(over.rect().center()));
    // One notch is 120 in Qt's angle units, and a negative value scrolls down. There is no pixel
    // delta or scroll phase, as with a plain mouse wheel.
    QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent to the native window, not to the control, so Qt picks the widget under the pointer and
    // passes an ignored event on to its parents. The window handle exists only once the window has
    // been created.
    QCoreApplication::sendEvent(window.windowHandle(), &wheel);
}

// Scrolling the sidebar over its rows: the column scrolls and no value changes, until the user
// has given a control the focus.
TEST(SettingsCollectionViewTest, TheWheelScrollsPastControlsWithoutTheFocus)
{
    SettingsCollectionView collection;
    collection.resize(272, 200);
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    auto* type = makeRow<PopUpStackView>(QStringLiteral("Type"));
    for (const char* kind : {"color", "gradient", "image", "dynamic"}) type->popUp->addItem(kind, QString(kind));
    // Starts away from both ends of the list, so a wheel step in either direction would show as a
    // changed index.
    type->popUp->setCurrentIndex(1);
    auto* alpha = makeRow<SliderStackView>(QStringLiteral("Alpha"));
    alpha->configure(0.5, 0, 1);
    auto* rotation = makeRow<AngleSliderStackView>(QStringLiteral("Rotation"));
    for (QWidget* row : {static_cast<QWidget*>(type), static_cast<QWidget*>(alpha), static_cast<QWidget*>(rotation)})
        layout->addWidget(row);
    // The 800 high pane below the rows overfills the 200 high view and gives the column room to
    // scroll.
    collection.addPanes({paneData(0, 0, rows), paneData(1, 0, paneOfHeight(800))});
    collection.show();
    collection.activateWindow();
    // A widget reports focus only in the active window, so the focus checks below depend on this.
    ASSERT_TRUE(testing::waitFor([&] { return collection.isActiveWindow(); }));
    // Activated, the window gave its first control the focus: the user has not.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QScrollBar& scroll = *collection.scrollView()->verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 0);

    const struct {
        const char* over;
        QWidget* control;
        // Index, double and dial value are wrapped in a QVariant so that one loop can compare
        // them.
        std::function<QVariant()> value;
    } controls[] = {
        {"pop-up", type->popUp, [&] { return QVariant(type->popUp->currentIndex()); }},
        {"slider", alpha->slider, [&] { return QVariant(alpha->slider->doubleValue()); }},
        {"dial", rotation->slider, [&] { return QVariant(rotation->slider->value()); }},
    };
    for (const auto& [over, control, value] : controls) {
        SCOPED_TRACE(over);
        // Back to the top each time, so that any position above 0 comes from this control's wheel
        // turn.
        scroll.setValue(0);
        const QVariant before = value();
        turnWheel(collection, *control, 1);
        EXPECT_EQ(value(), before);
        EXPECT_GT(scroll.value(), 0) << "the column scrolled";
        EXPECT_FALSE(control->hasFocus()) << "the wheel gives no focus";
    }

    // Given the focus, the control takes the wheel and the column stays.
    scroll.setValue(0);
    type->popUp->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(type->popUp->hasFocus());
    turnWheel(collection, *type->popUp, 1);
    // One notch down moves the selection from index 1 to 2, and the event goes no further to the
    // column.
    EXPECT_EQ(type->popUp->currentIndex(), 2);
    EXPECT_EQ(scroll.value(), 0);
}

} // namespace
} // namespace corvane
