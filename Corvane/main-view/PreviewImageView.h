#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace corvane {

// Shows the still preview scaled to fit the view, aspect ratio kept, centred; never larger than
// the image itself. A null image shows nothing, or the message that says why there is none.
class PreviewImageView : public QWidget {
    Q_OBJECT

public:
    explicit PreviewImageView(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    // Also takes away the message.
    void setImage(QImage image);
    void clear() { setImage(QImage()); }
    // No image, and the text in its place.
    void showMessage(const QString& text);
    QString message() const;

    // Whether an animated image would play; kept for the preview's callers, a still ignores it.
    bool animates() const { return animates_; }
    void setAnimates(bool animates) { animates_ = animates; }

    // Where the image is drawn in the view's coordinates; empty without an image.
    QRect imageRect() const;

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    // The image at the size last drawn: a shrunk preview is scaled once, not at every paint.
    mutable QImage shown_;
    bool animates_ = false;
    QLabel* message_ = nullptr;
};

} // namespace corvane
