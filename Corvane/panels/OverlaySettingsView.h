#pragma once

#include "Corvane/panels/BorderSettingsView.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QPointer>
#include <QPushButton>

namespace corvane {

class OverlayDefineViewController;

// The overlay: a picture laid over the snapshot (dropped or pasted into the well), the corner
// radius of its first inner shape, its back colour, and the sheet that places its shapes.
class OverlaySettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    ImageStackView* imageStackView = nullptr;
    QPushButton* defineRectsButton = nullptr;
    SliderStackView* cornerRadiusStackView = nullptr;
    ColorStackView* colorStackView = nullptr;
    // The definition sheet while it is up.
    QPointer<QWidget> sheetWindow;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

    // The well's picture changed by the user: a new picture drops the old shapes and opens the
    // sheet; an empty well clears the overlay.
    void overlayImageChanged(QObject* sender);
    // "Define Rects": the sheet for the stored picture; nothing without one.
    void buttonClicked();

protected:
    friend class SettingsBaseView;
    OverlaySettingsView() = default;

private:
    void openSheet(const QImage& picture);
    // New empty shapes, unless the settings hold no shapes already.
    void dropOverlayShapes();
};

} // namespace corvane
