#pragma once

#include <QLabel>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace corvane {

enum class PresetViewAction { enter, exit };

// One tile of the presets grid: an image area with the preset's name under it, on one line cut
// at its end. The image grows to 1.2 times its size while the pointer is over the tile; the tile
// tells its handler when the pointer comes and goes. Clicks go through to the grid, which
// selects the tile.
class PresetView : public QWidget {
    Q_OBJECT

public:
    static constexpr double hoverScale = 1.2;
    static constexpr int scaleDurationMs = 200;

    explicit PresetView(QWidget* parent = nullptr);

    // The name line and the image area; no image unless the owner gives one.
    QLabel* textField = nullptr;
    QLabel* imageView = nullptr;
    std::function<void(PresetView&, PresetViewAction)> presetViewActionsHandler;

    // The whole name, which the line shows cut to its width; also the tile's accessible name.
    void setName(const QString& name);
    QString name() const { return name_; }
    // The image area's scale now: 1 at rest, `hoverScale` under the pointer, between while it
    // grows or shrinks.
    double imageScale() const { return imageScale_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpSubviews();
    void scaleImageTo(double scale);
    void layOutSubviews();

    QString name_;
    double imageScale_ = 1.0;
    QVariantAnimation scaleAnimation_;
};

} // namespace corvane
