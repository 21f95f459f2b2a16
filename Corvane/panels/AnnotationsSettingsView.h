#pragma once

#include "Corvane/panels/SettingsBaseView.h"

namespace corvane {

// A title bar alone: its switch turns the document's annotations on and off.
class AnnotationsSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    AnnotationsSettingsView() = default;
};

} // namespace corvane
