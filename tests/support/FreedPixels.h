#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace corvane::testing {

// Pixels that tell on which thread their last picture let them go: the picture it makes owns
// them through a cleanup function, which runs when the last copy of it is destroyed.
class FreedPixels {
public:
    FreedPixels(QSize size, QColor colour) : size_(size), pixels_(std::size_t(size.width()) * size.height(), colour.rgba())
    {
    }

    // The one picture of these pixels; every copy shares them.
    QImage picture()
    {
        return QImage(reinterpret_cast<uchar*>(pixels_.data()), size_.width(), size_.height(),
                      size_.width() * 4, QImage::Format_ARGB32_Premultiplied, &FreedPixels::freed, this);
    }

    bool isFreed() const { return freed_; }
    bool freedOnGuiThread() const { return onGuiThread_; }

private:
    static void freed(void* info)
    {
        auto* self = static_cast<FreedPixels*>(info);
        self->onGuiThread_ = QThread::currentThread() == QCoreApplication::instance()->thread();
        self->freed_ = true;
    }

    QSize size_;
    std::vector<QRgb> pixels_;
    std::atomic<bool> freed_{false};
    std::atomic<bool> onGuiThread_{false};
};

} // namespace corvane::testing
