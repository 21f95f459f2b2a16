/*
 * Wraps a picker view in a top-level panel that fills one screen and can be used for pick after
 * pick: the constructor builds the view, and cover() moves the panel before it hands the view the
 * new pick.
 */
#include "Corvane/recording/WindowScreen.h"

#include <QScreen>
#include <QVBoxLayout>

namespace corvane {

WindowScreen::WindowScreen(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                           std::shared_ptr<const PickerDesktop> desktop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint)
{
    // Closing only hides the panel, so that cover() can use it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAccessibleName(tr("Screen picker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new WindowScreenView(screen, std::move(state), std::move(desktop), this);
    layout->addWidget(view_);
    placeOn(screen);
}

void WindowScreen::cover(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                         std::shared_ptr<const PickerDesktop> desktop)
{
    placeOn(screen);
    view_->cover(screen, std::move(state), std::move(desktop));
}

void WindowScreen::placeOn(const CaptureScreen& screen)
{
    // Without a QScreen the panel keeps the geometry it had.
    if (!screen.screen) return;
    setScreen(screen.screen);
    setGeometry(screen.screen->geometry());
}

} // namespace corvane
