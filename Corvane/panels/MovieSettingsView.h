#pragma once

#include "Corvane/controls/WFPopover.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QMetaObject>
#include <QPointer>

namespace corvane {

// "Video options" of a movie: the recorded cursor's size (only where the recording allows it),
// the key overlay and the crop animation. The key overlay's own settings open in a popover from
// the Show HotKeys row.
class MovieSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    SliderStackView* cursorSizeSliderView = nullptr;
    SwitchStackView* showHotKeySwitch = nullptr;
    SwitchStackView* cropAnimationSwitch = nullptr;
    // Weak: the popover deletes itself when it closes.
    QPointer<WFPopover> hotKeysSettingsPopOver;

    // Whether the cursor size row shows for the settings' "canChangeCursorSize".
    static bool showsCursorSizeRow(bool canChangeCursorSize) { return canChangeCursorSize; }

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;
    void updateSettingsView() override;

    // The Show HotKeys settings button's click: closes the key overlay popover when it shows,
    // else opens a new one beside the sender (a widget; any other sender does nothing).
    void toggleHotKeysSettings(QObject* sender);

protected:
    friend class SettingsBaseView;
    MovieSettingsView() = default;

private:
    QMetaObject::Connection cursorSizeAvailability_;
};

} // namespace corvane
