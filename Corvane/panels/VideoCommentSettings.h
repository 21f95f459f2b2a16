#pragma once

#include "Corvane/panels/BorderSettingsView.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QString>

#include <functional>
#include <map>

namespace corvane {

// The camera bubble over a movie: whether it shows, its padding, size and zoom, its position,
// its shape, and its border (in a popover). Both pop-ups store the index of the chosen case.
class VideoCommentSettings : public SettingsBaseView {
    Q_OBJECT

public:
    // The keys the border popover edits, by its rows' names: "width" and "color".
    static std::map<BorderKeyPathString, QString> borderKeyPaths();

    SliderStackView* paddingSliderView = nullptr;
    SliderStackView* sizeSliderView = nullptr;
    SliderStackView* zoomSliderView = nullptr;
    PopUpStackView* positionPopUpView = nullptr;
    PopUpStackView* borderTypePopUp = nullptr;
    ButtonStackView* borderSettingsStackView = nullptr;

    void setupViews() override;
    // Lists the positions and the offered shapes afresh, then binds; without a settings object
    // the position pop-up is left empty.
    void bindSettings() override;
    void unbindSettings() override;

    void setupBordersButton();
    // The Borders row's click: the border popover beside the sender, when it is a widget.
    void showBorderSettings(QObject* sender);

protected:
    friend class SettingsBaseView;
    VideoCommentSettings() = default;
};

} // namespace corvane
