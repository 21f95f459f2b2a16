#pragma once

#include "Corvane/settings/OverlayShapesObject.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QPushButton;

namespace corvane {

class OverlayInteractiveView;
class SettingsObject;

// The overlay definition sheet: the picture with the interactive view laid over the part it is
// drawn in, and the buttons OK, Cancel and Reset. The shapes object is edited in place; OK and
// Cancel only report to the completion handler, which decides what to keep and closes the sheet.
class OverlayDefineViewController : public QDialog {
    Q_OBJECT

public:
    using CompletionHandler = std::function<void(OverlayDefineViewController&, bool accepted)>;

    // The sheet for the picture, editing `overlayRects` (not a copy; no object starts a new one),
    // which gets the default shapes where it has none: the whole picture as the outer shape and,
    // without inner shapes, one inset by a tenth of the picture on each side.
    static std::unique_ptr<OverlayDefineViewController> create(QImage image,
                                                               std::shared_ptr<OverlayShapesObject> overlayRects,
                                                               CompletionHandler completionHandler);

    const QImage& image() const { return image_; }
    const std::shared_ptr<OverlayShapesObject>& overlayRects() const { return overlayRects_; }
    QWidget* imageView() const;
    OverlayInteractiveView* interactiveView() const { return interactiveView_; }

    // The buttons' actions. OK and Cancel call the completion handler (nothing without one);
    // Reset puts back the default shapes, dropping every other inner shape.
    void ok();
    void cancel();
    void reset();

    // Return and Escape (and the window's close box) act as OK and Cancel.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PictureView;

    OverlayDefineViewController();

    // The picture's size in points.
    QSizeF pictureSize() const;
    void prepareDefaultShapes();
    void loadViews();
    void fitInteractiveView();

    PictureView* imageView_ = nullptr;
    OverlayInteractiveView* interactiveView_ = nullptr;
    CompletionHandler completionHandler_;
    QImage image_;
    std::shared_ptr<OverlayShapesObject> overlayRects_ = std::make_shared<OverlayShapesObject>();
};

// Opens the definition sheet for the picture, window-modal on the window, over a working copy of
// the settings' overlay shapes. OK gives the settings object (when it still exists) the picture
// and the working copy, each only where it differs from what the settings hold; Cancel changes
// nothing. Either way the sheet closes and goes, and onEnded runs. Without a window or a settings
// object nothing opens and the answer is false.
bool openOverlayDefinitionSheet(QWidget* window, SettingsObject* settings, const QImage& picture,
                                std::function<void()> onEnded);

} // namespace corvane
