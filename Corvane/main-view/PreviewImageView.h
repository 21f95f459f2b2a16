#pragma once

#include <QImage>
#include <QWidget>

namespace corvane {

// Shows the still preview scaled to fit the view, aspect ratio kept, centred; never larger than
// the image itself. A null image shows nothing.
class PreviewImageView : public QWidget {
    Q_OBJECT

public:
    explicit PreviewImageView(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    void setImage(QImage image);
    void clear() { setImage(QImage()); }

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
    bool animates_ = false;
};

} // namespace corvane
