#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace corvane {

// A view that draws one image on demand, in the image's own coordinates: its lower-left corner
// at the view's lower-left corner, neither scaled nor moved to fit. Nothing is drawn until
// setup() has run and an image is set.
class WFMTKView : public QWidget {
    Q_OBJECT

public:
    explicit WFMTKView(QWidget* parent = nullptr) : QWidget(parent) {}

    // Makes the view ready to draw; until then it draws nothing.
    void setup();
    bool isSetUp() const { return setUp_; }

    QColor clearColor() const { return clearColor_; }

    QImage image() const { return image_; }
    // Marks the view as needing display.
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw();

    bool setUp_ = false;
    QColor clearColor_;
    QImage image_;
};

} // namespace corvane
