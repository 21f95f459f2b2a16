#pragma once

#include <QPushButton>

#include <functional>

namespace corvane {

// A small button showing only its image, 20 by 20 whatever the image; a click calls the
// handler with the button as sender.
class ImageButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int sideLength = 20;

    explicit ImageButton(QWidget* parent = nullptr);

    std::function<void(QObject* sender)> buttonClickedHandler;

public slots:
    void buttonClicked(QObject* sender);

private:
    void configure();
};

} // namespace corvane
