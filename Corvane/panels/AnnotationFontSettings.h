#pragma once

#include "Corvane/panels/FontSettingsView.h"
#include "Corvane/settings/AnnotationSettings.h"

#include <memory>

namespace corvane {

// The font of a text annotation, in the popover the main view opens for it: the font panel with
// its colour well replaced by a pop-up of the application's named colours. It has no settings
// object of its own: its opener unbinds it, sets `annotation` and binds it again. Its rows then
// edit the annotation's "fontName", "fontSize" and font colour, whose setters call the
// annotation's onFontChanges.
class AnnotationFontSettings : public FontSettingsView {
    Q_OBJECT

public:
    PopUpStackView* colorPopupStackView = nullptr;
    std::shared_ptr<AnnotationSettings> annotation;

    void setupViews() override;
    // Binds the name and size rows to the annotation and shows its font colour in the pop-up:
    // the first item of that colour, else the first item.
    void bindSettings() override;

    // The pop-up's item at the index chosen: its colour becomes the annotation's font colour.
    void selectColor(int index);
    // One item per named colour: its key as title, its filled swatch as image, the colour as data.
    void fillColorMenu();

protected:
    friend class SettingsBaseView;
    AnnotationFontSettings() = default;
};

} // namespace corvane
