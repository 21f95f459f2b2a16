#pragma once

#include "Corvane/controls/ColoredView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QPointer>
#include <QVBoxLayout>

#include <cstdint>
#include <map>
#include <vector>

namespace corvane {

class WFScrollView;

struct SectionPaneIndexIdentifier {
    std::int64_t rawValue = 0;
    bool operator==(const SectionPaneIndexIdentifier&) const = default;
};

struct SettingPaneIndexIdentifier {
    std::int64_t rawValue = 0;
    bool operator==(const SettingPaneIndexIdentifier&) const = default;
};

// One pane of the sidebar: its section, its number within the section, and its view. Panes show
// in ascending order of id = section x 10000 + pane.
struct SettingsPaneData {
    SectionPaneIndexIdentifier sectionIndexIdentifer;
    SettingPaneIndexIdentifier indexIdentifier;
    QPointer<QWidget> view;

    std::int64_t id() const { return sectionIndexIdentifer.rawValue * 10000 + indexIdentifier.rawValue; }
};

// Hosts one pane at the sidebar's width, and relayouts the sidebar when the pane changes height.
// It fills its place with its background colour, the under-page colour unless told otherwise.
class SettingsCollectionViewItem : public ColoredView, public InvalidateLayoutProtocol {
    Q_OBJECT

public:
    explicit SettingsCollectionViewItem(QWidget* parent = nullptr);

    QWidget* paneView() const { return paneView_; }
    void setPaneView(QWidget* pane);
    void invalidateLayout() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
    QPointer<QWidget> paneView_;
};

// The sidebar's scrolling column of panes, kept by key and shown in key order: sections ascending,
// panes ascending within a section; 10 points above the first section, 5 below each section and 5
// between panes. Panes that leave stay alive (hidden) for their owner to show again. The wheel
// scrolls the column, and changes a control's value only while that control has the focus.
class SettingsCollectionView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCollectionView(QWidget* parent = nullptr);

    // While set, adding and removing only change the list: the owner applies it once at the end.
    bool delayedApply = false;

    // What shows around and between the panes; clear at first, so the window shows through.
    RgbaColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const RgbaColor& color);

    void addPanes(const std::vector<SettingsPaneData>& panes);
    void removeAllPanes();
    void applySnapshot();

    const std::map<std::int64_t, SettingsPaneData>& settingsPanes() const { return settingsPanes_; }
    // The keys as shown, top to bottom.
    std::vector<std::int64_t> shownKeys() const { return shownKeys_; }
    // The size of the pane under the key at the sidebar's width; none, with an error logged, for
    // a key that names no pane.
    QSize itemSize(std::int64_t key) const;
    WFScrollView* scrollView() const { return scrollView_; }

signals:
    void snapshotApplied();

private:
    SettingsCollectionViewItem* itemFor(QWidget* pane);

    RgbaColor backgroundColor_ = clearColor;
    WFScrollView* scrollView_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    std::map<std::int64_t, SettingsPaneData> settingsPanes_;
    std::map<QWidget*, SettingsCollectionViewItem*> items_;
    std::vector<std::int64_t> shownKeys_;
};

} // namespace corvane
