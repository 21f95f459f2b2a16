#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace corvane {

// Shows the still preview scaled to fit the view, aspect ratio kept, centred; never larger than
// the image itself. A null image shows nothing, or the message that says why there is none.
// A large preview (a picture of tens of megapixels) is scaled smoothly on the render pool, as that
// takes a second or more: until the picture of the view's size arrives, the image is drawn sampled,
// and a large image let go is freed there too.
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
    void scaleAway(QSize size);
    void didScale(qint64 image, QSize size, QImage scaled);

    QImage image_;
    // The image at the size last drawn: a shrunk preview is scaled once, not at every paint.
    QImage shown_;
    bool scaling_ = false; // a smooth picture is being made on the render pool
    bool animates_ = false;
    QLabel* message_ = nullptr;
};

} // namespace corvane
