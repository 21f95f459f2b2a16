#pragma once

#include "Corvane/controls/ColoredView.h"
#include "Corvane/controls/Label.h"
#include "Corvane/controls/SwitchButton.h"
#include "Corvane/controls/WFDisclosureButton.h"
#include "Corvane/settings/SettingsObject.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

namespace corvane {

class WFPopover;

// What relayouts the sidebar when a panel changes height: the collection item hosting it.
class InvalidateLayoutProtocol {
public:
    virtual ~InvalidateLayoutProtocol() = default;
    virtual void invalidateLayout() = 0;
};

// The box with rounded corners behind a panel's title bar.
class SettingsTitleBackgroundView : public QFrame {
    Q_OBJECT

public:
    explicit SettingsTitleBackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The frame of every settings panel: a 30-point title bar (disclosure triangle, title, optional
// switch), the rows under it, an optional separator, and an open or closed state shared by all
// panels of one class and kept across launches under "Corvane.<ClassName>" (absent means open).
// A state the defaults cannot store still holds until the program quits, and is logged.
//
// Panels hold no settings: their rows are bound to keys of `settingsObject`. Whoever replaces the
// object calls unbindSettings(), assigns it, then bindSettings() (setSettings does the three).
// A panel is made with make<Panel>(), which lays it out once it exists; its owner calls
// unbindSettings() before destroying it.
class SettingsBaseView : public ColoredView {
    Q_OBJECT

public:
    template <class Panel>
    static Panel* make()
    {
        auto* panel = new Panel;
        panel->setupViews();
        panel->nameTitleSwitch();
        return panel;
    }

    ~SettingsBaseView() override;

    QWidget* const containerStackView;
    QPointer<SettingsObject> settingsObject;
    bool hasTitleSwitch = false;
    SettingsTitleBackgroundView* const titleBackgroundView;
    QWidget* const titleContainerStackView;
    SwitchButton* const titleSwitch;
    WFDisclosureButton* const disclosureButton;
    Label* const titleView;
    QFrame* separatorView = nullptr;

    bool hasSeparator() const { return hasSeparator_; }
    void setHasSeparator(bool has);
    bool hasTitle() const { return hasTitle_; }
    void setHasTitle(bool has);
    InvalidateLayoutProtocol* invalidateLayoutDelegate() const;
    void setInvalidateLayoutDelegate(QObject* delegate) { invalidateLayoutDelegate_ = delegate; }

    // Unbinds, assigns the object (none too) and binds again.
    void setSettings(SettingsObject* settings);

    virtual void setupViews();
    virtual void updateTitleVisibility();
    virtual void bindSettings() {}
    virtual void unbindSettings() {}
    virtual void updateSettingsView() {}

    // Shows the panel beside the anchor's right edge, without title or separator, bound to this
    // panel's settings; it goes when the popover closes (a click outside, or closePopover).
    WFPopover* showPopover(QWidget* anchor, SettingsBaseView* settingsView);
    void toggleOpenState();
    void openClose(QObject* sender);
    bool isClosed() const;

    // "Corvane.<ClassName>", the panel class's key of its open state.
    QString openStateKey() const;
    void addArrangedSubview(QWidget* view);

    // The height the sidebar gives the panel: its title bar, and when open the rows below it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    SettingsBaseView();
    void mousePressEvent(QMouseEvent* event) override;
    void relayout();

private:
    void storeOpenState(bool open);
    // The panel and its title's switch are read out by the panel's title, unless named otherwise;
    // its disclosure button by what it shows or hides.
    void nameTitleSwitch();

    QVBoxLayout* rows_;
    QPointer<QObject> invalidateLayoutDelegate_;
    bool hasSeparator_ = false;
    bool hasTitle_ = true;
    // The gap between the rows and the separator, as the last sizing found it.
    mutable int separatorTopLayoutContraint = 0;
};

} // namespace corvane
