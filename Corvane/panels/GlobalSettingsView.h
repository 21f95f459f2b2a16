#pragma once

#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QMetaObject>

#include <vector>

namespace corvane {

// The output image size, chosen by name among the size presets of AppData. The pop-up lists the
// presets' titles and follows the list when it changes; the chosen name is stored as "imageSize".
class GlobalSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    PopUpStackView* imageSizesPopUpView = nullptr;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    GlobalSettingsView() = default;

private:
    // Lists the presets' titles again and shows the stored name among them.
    void reloadImageSizes();

    std::vector<QMetaObject::Connection> imageSizesConnections_;
};

} // namespace corvane
