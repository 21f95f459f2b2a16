#pragma once

#include "CorvaneCore/capture/CaptureStreamInterface.h"

#include <QWidget>

#include <atomic>
#include <memory>

namespace corvane {

// The live picture of a capture input: paints the latest frame of its preview, fitted on black.
// A new frame only schedules a repaint on the main thread; the capture thread never waits.
class WFCapturePreviewView : public QWidget {
public:
    explicit WFCapturePreviewView(QWidget* parent = nullptr);
    ~WFCapturePreviewView() override;

    // Replaces the picture; none shows black.
    void setPreviewLayer(std::shared_ptr<CapturePreviewInterface> layer);
    const std::shared_ptr<CapturePreviewInterface>& previewLayer() const { return layer_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Shared with the observer on the capture thread; the view is reached only on the main thread.
    struct RepaintRelay {
        std::atomic<bool> pending = false;
        QWidget* view = nullptr;
    };

    void setupLayer();

    std::shared_ptr<CapturePreviewInterface> layer_;
    std::shared_ptr<RepaintRelay> relay_;
};

} // namespace corvane
