#pragma once

#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QString>

#include <map>

namespace corvane {

// The three settings of a border, named apart from any key: an opener maps each to one of its own.
enum class BorderKeyPathString { cornerRadius, width, color };

// The values a slider spans, both ends included.
struct SliderRange {
    double minimum = 0;
    double maximum = 0;
};

// Shared by every slider of a corner radius (the overlay panel's too) and of a border width.
inline constexpr SliderRange cornerRadiusRange{0, 100};
inline constexpr SliderRange borderWidthRange{0, 100};

// Corner radius, width and colour of a border, shown in a popover. It edits whichever keys its
// opener gives in `keyPaths` before showing it; a setting without a key leaves its control unbound.
class BorderSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    SliderStackView* cornerRadiusStackView = nullptr;
    SliderStackView* widthStackView = nullptr;
    ColorStackView* colorStackView = nullptr;
    std::map<BorderKeyPathString, QString> keyPaths;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    BorderSettingsView() = default;
};

} // namespace corvane
