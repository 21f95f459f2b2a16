/*
 * Keeps the window's place and size between showings and program runs. The constructor tries the
 * stored frame and otherwise centres the initial size. Escape and closing both end in hideEvent,
 * which writes the frame back.
 */
#include "Corvane/preferences/PreferencesWindow.h"

#include "commons/logging/AppLogger.h"
#include "platform/system/DefaultsStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

PreferencesWindow::PreferencesWindow()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PreferencesWindow"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(content);
    resize(initialWidth, initialHeight);
    if (!restoreFrame()) {
        // On a screen whose available area is 1920 by 1080 at the origin, the centre is (959, 539)
        // and the window's top left corner becomes (750, 390).
        QRect frame(QPoint(), size());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Covers a window still open at quit; a hidden one was saved by hideEvent.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible()) saveFrame();
    });
}

QWidget* PreferencesWindow::contentView() const
{
    return centralWidget();
}

QVBoxLayout* PreferencesWindow::contentLayout() const
{
    return static_cast<QVBoxLayout*>(centralWidget()->layout());
}

void PreferencesWindow::saveFrame() const
{
    // geometry() leaves out the title bar and borders, matching the setGeometry call in
    // restoreFrame. Storing the outer frame instead would shift the window at each restore.
    const QRect frame = geometry();
    if (const auto saved = DefaultsStore::standard().setObject(
            frameDefaultsKey, QVariantList{frame.x(), frame.y(), frame.width(), frame.height()});
        !saved)
        wren::AppLogger::error(saved.error(), "saveFrame()", __LINE__);
}

// A saved frame is used while some screen still shows part of it.
bool PreferencesWindow::restoreFrame()
{
    const auto stored = DefaultsStore::standard().object(frameDefaultsKey);
    if (!stored) return false;
    const QVariantList values = stored->toList();
    if (values.size() != 4) return false;
    // toInt gives 0 for a value that is no number, so a broken width or height is refused by the
    // isEmpty test.
    const QRect frame(values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt());
    if (frame.isEmpty()) return false;
    const auto screens = QGuiApplication::screens();
    // A frame at x = 2000 from a second screen is refused once only a 1920 wide screen at the
    // origin remains.
    if (std::none_of(screens.begin(), screens.end(),
                     [&](const QScreen* screen) { return screen->availableGeometry().intersects(frame); }))
        return false;
    setGeometry(frame);
    return true;
}

void PreferencesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void PreferencesWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    saveFrame();
}

} // namespace corvane
