/*
 * Runs a modal sheet in which the user places an outer shape and inner shapes over a picture. The
 * opening function hands one working copy of the settings' shapes to both the sheet and the
 * closing handler, so the handler finds the sheet's edits in it on OK. Default shapes are filled
 * in before the views are loaded, and the interactive view is fitted to the drawn picture on
 * showing and resizing. OK, Cancel, Return and Escape end in the handler, which writes, closes and
 * deletes.
 */
#include "Corvane/panels/OverlayDefineViewController.h"

#include "Corvane/annotations/OverlayInteractiveView.h"
#include "Corvane/settings/SettingsObject.h"
#include "CorvaneCore/imaging/ImageHelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {
namespace {

// The picture less a tenth of its width on the left and right and of its height at the bottom
// and top.
wren::Rect overlayDefaultInnerRect(const QSizeF& size)
{
    // A picture of 200 by 100 gives insets of 20 and 10, and so the rectangle (20, 10, 160, 80).
    const double insetX = size.width() / 10, insetY = size.height() / 10;
    return {insetX, insetY, size.width() - 2 * insetX, size.height() - 2 * insetY};
}

std::shared_ptr<OverlayShapesObject> overlayWorkingCopyOf(const std::shared_ptr<OverlayShapesObject>& shapes)
{
    return shapes ? std::make_shared<OverlayShapesObject>(*shapes) : std::make_shared<OverlayShapesObject>();
}

} // namespace

// Shows the picture as large as it fits, centred; the interactive view is laid over pictureRect().
class OverlayDefineViewController::PictureView : public QWidget {
public:
    explicit PictureView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("imageView"));
        setAccessibleName(tr("Overlay picture"));
        setMinimumSize(240, 180);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void setImage(QImage image, QSizeF pointSize)
    {
        image_ = std::move(image);
        pointSize_ = pointSize;
        update();
    }

    // Room kept free round the picture, for the handles on its edges.
    void setInset(QMargins inset) { inset_ = inset; }

    // The aspect-fit rectangle of the picture inside the inset, in whole widget pixels.
    QRect pictureRect() const
    {
        const QRect area = rect().marginsRemoved(inset_);
        const ImageRect fit = aspectFitRect(pointSize_.width(), pointSize_.height(),
                                            ImageRect{0, 0, 1.0 * area.width(), 1.0 * area.height()});
        if (fit.isEmpty()) return {};
        const QSize size(static_cast<int>(std::lround(fit.width)), static_cast<int>(std::lround(fit.height)));
        // The fit gives only the size; the place is worked out from the rounded size, so both stay
        // whole pixels. A 200 by 100 picture in a 460 by 380 area at (10, 10) becomes 460 by 230
        // at (10, 85).
        return {area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size};
    }

    QSize sizeHint() const override { return {480, 400}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (image_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The same rectangle fitInteractiveView() uses, so the shapes stay on the drawn picture.
        painter.drawImage(QRectF(pictureRect()), image_);
    }

private:
    QImage image_;
    QSizeF pointSize_;
    QMargins inset_;
};

OverlayDefineViewController::OverlayDefineViewController()
{
    setObjectName(QStringLiteral("OverlayDefineViewController"));
    setMaximumSize(600, 600);
    imageView_ = new PictureView(this);
    imageView_->installEventFilter(this);
    // A child of the picture view, so its position is in that view's coordinates and its handles
    // are cut off at that view's edges; the inset leaves them room.
    interactiveView_ = new OverlayInteractiveView(imageView_);
    imageView_->setInset(interactiveView_->handleMargins());

    auto* resetButton = new QPushButton(tr("Reset"), this);
    auto* cancelButton = new QPushButton(tr("Cancel"), this);
    auto* okButton = new QPushButton(tr("OK"), this);
    okButton->setDefault(true);
    connect(resetButton, &QPushButton::clicked, this, &OverlayDefineViewController::reset);
    connect(cancelButton, &QPushButton::clicked, this, &OverlayDefineViewController::cancel);
    connect(okButton, &QPushButton::clicked, this, &OverlayDefineViewController::ok);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imageView_, 1);
    layout->addLayout(buttons);
}

std::unique_ptr<OverlayDefineViewController> OverlayDefineViewController::create(
    QImage image, std::shared_ptr<OverlayShapesObject> overlayRects, CompletionHandler completionHandler)
{
    std::unique_ptr<OverlayDefineViewController> controller(new OverlayDefineViewController);
    controller->image_ = std::move(image);
    if (overlayRects) controller->overlayRects_ = std::move(overlayRects);
    controller->completionHandler_ = std::move(completionHandler);
    // The defaults must be in before loadViews() hands the shapes to the interactive view.
    controller->prepareDefaultShapes();
    controller->loadViews();
    return controller;
}

QWidget* OverlayDefineViewController::imageView() const { return imageView_; }

// Points, not pixels: an image of 400 by 200 at a device pixel ratio of 2 counts as 200 by 100,
// and the default shapes use that measure.
QSizeF OverlayDefineViewController::pictureSize() const { return image_.deviceIndependentSize(); }

void OverlayDefineViewController::prepareDefaultShapes()
{
    const QSizeF size = pictureSize();
    // A rectangle equal to a default-made one counts as not set. The shapes object is shared with
    // the caller, who sees the defaults too.
    if (overlayRects_->outerShape.rect() == wren::Rect())
        overlayRects_->outerShape = OverlayShape(wren::Rect(0, 0, size.width(), size.height()));
    if (overlayRects_->innerShapes.empty()) overlayRects_->innerShapes.emplace_back(overlayDefaultInnerRect(size));
}

void OverlayDefineViewController::loadViews()
{
    const QSizeF size = pictureSize();
    imageView_->setImage(image_, size);
    interactiveView_->setImageSize({size.width(), size.height()});
    interactiveView_->reloadShapes();
    interactiveView_->setOverlayRects(overlayRects_);
    interactiveView_->reloadShapes();
}

void OverlayDefineViewController::fitInteractiveView()
{
    // The interactive view's surface covers the picture; its handle margins reach past it.
    const QRect rect = imageView_->pictureRect().marginsAdded(interactiveView_->handleMargins());
    // With handle margins of 10, a picture of 460 by 230 at (10, 85) gives a view of 480 by 250 at
    // (0, 75).
    interactiveView_->setFixedSize(rect.size());
    interactiveView_->move(rect.topLeft());
    interactiveView_->reloadShapes();
}

void OverlayDefineViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitInteractiveView();
}

bool OverlayDefineViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The picture is drawn anew at every size of its view; the shapes follow it.
    if (watched == imageView_ && event->type() == QEvent::Resize) fitInteractiveView();
    return QDialog::eventFilter(watched, event);
}

// ---- actions

void OverlayDefineViewController::ok()
{
    if (completionHandler_) completionHandler_(*this, true);
}

void OverlayDefineViewController::cancel()
{
    if (completionHandler_) completionHandler_(*this, false);
}

void OverlayDefineViewController::reset()
{
    const QSizeF size = pictureSize();
    // The object is changed in place, not replaced, because the closing handler holds the same
    // one.
    overlayRects_->outerShape = OverlayShape(wren::Rect(0, 0, size.width(), size.height()));
    overlayRects_->innerShapes = {OverlayShape(overlayDefaultInnerRect(size))};
    interactiveView_->setOverlayRects(overlayRects_);
    interactiveView_->reloadShapes();
}

void OverlayDefineViewController::accept()
{
    // The handler must close the sheet with done(): calling accept() from it would come back here
    // and run it again without end.
    if (completionHandler_) ok();
    else QDialog::accept();
}

void OverlayDefineViewController::reject()
{
    if (completionHandler_) cancel();
    else QDialog::reject();
}

// ---- opening the sheet

bool openOverlayDefinitionSheet(QWidget* window, SettingsObject* settings, const QImage& picture,
                                std::function<void()> onEnded)
{
    if (!window || !settings) return false;
    // The settings see none of the sheet's edits until OK.
    auto workingCopy = overlayWorkingCopyOf(settings->overlayShapes());
    // The settings object may go while the sheet is open, hence the guarded pointer; the shared
    // working copy lives at least as long as the handler.
    auto finish = [target = QPointer<SettingsObject>(settings), picture, workingCopy,
                   onEnded = std::move(onEnded)](OverlayDefineViewController& sheet, bool accepted) {
        // Only what the sheet changed is written: each write is an undo step and a save.
        if (accepted && target) {
            if (target->overlayImage() != picture) target->setOverlayImage(picture);
            // Compared by value, since the copy is a different object. Defaults added by the sheet
            // count as a difference, so OK stores them even when nothing was moved.
            if (!target->overlayShapes() || !(*target->overlayShapes() == *workingCopy))
                target->setOverlayShapes(workingCopy);
        }
        sheet.done(accepted ? QDialog::Accepted : QDialog::Rejected);
        // Deleted later and not at once, because this handler is a member of the sheet and runs
        // inside one of its events.
        sheet.deleteLater();
        if (onEnded) onEnded();
    };
    // Ownership leaves the unique_ptr here; the parent window and deleteLater() take over.
    OverlayDefineViewController* sheet =
        OverlayDefineViewController::create(picture, workingCopy, std::move(finish)).release();
    // The flag is needed: setParent() without it would turn the dialog into a plain child inside
    // the window.
    sheet->setParent(window, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    // Returns at once, so the answer true means that the sheet is up, not that it was accepted.
    sheet->open();
    return true;
}

} // namespace corvane
