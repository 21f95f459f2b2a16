/*
 * Keeps a widget showing the newest frame of a capture preview. The layer's observer posts at most
 * one queued call at a time; on the main thread that call asks the view for an update, and
 * paintEvent() then pulls the frame from the layer.
 */
#include "Corvane/recording/WFCapturePreviewView.h"

#include <QCoreApplication>
#include <QPainter>

namespace corvane {

WFCapturePreviewView::WFCapturePreviewView(QWidget* parent) : QWidget(parent)
{
    setupLayer();
}

WFCapturePreviewView::~WFCapturePreviewView()
{
    setPreviewLayer(nullptr);
}

void WFCapturePreviewView::setupLayer()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Preview"));
}

void WFCapturePreviewView::setPreviewLayer(std::shared_ptr<CapturePreviewInterface> layer)
{
    if (layer_) layer_->setObserver({});
    // A frame already on its way may still reach the old relay: it finds no view there.
    if (relay_) relay_->view = nullptr;
    relay_.reset();
    layer_ = std::move(layer);
    if (layer_) {
        relay_ = std::make_shared<RepaintRelay>();
        relay_->view = this;
        layer_->setObserver([weakRelay = std::weak_ptr<RepaintRelay>(relay_)] {
            const auto relay = weakRelay.lock();
            if (!relay || relay->pending.exchange(true)) return;
            // Posted to the application object, which does not depend on the view's life; the weak
            // relay tells whether a view is still there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weakRelay] {
                    const auto target = weakRelay.lock();
                    if (!target) return;
                    // Cleared before the update, so a frame arriving from now on posts its own
                    // call.
                    target->pending = false;
                    if (target->view) target->view->update();
                },
                Qt::QueuedConnection);
        });
    }
    update();
}

void WFCapturePreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!layer_) return;
    const QImage frame = layer_->latestImage();
    if (frame.isNull()) return;
    // A 1920x1080 frame in a 400x400 view becomes 400x225, drawn from y = 87 with black above and
    // below.
    const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}

} // namespace corvane
