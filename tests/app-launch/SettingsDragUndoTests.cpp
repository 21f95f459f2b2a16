// A drag in the main window, through the application's own event path, is one undo step of the
// shown document; Undo and Redo go back and forth, and the package follows 3 s later.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/shell/MainWindowController.h"
#include "tests/app-launch/LaunchedApplication.h"
#include "tests/support/EventLoopWait.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// The font size as stored in the document's package.
std::optional<double> storedFontSize(const CorvaneDocument& document)
{
    CorvaneDocument read;
    if (!read.load(*document.documentUrl())) return std::nullopt;
    return read.snapshotSettings().snapshotAttributes->textAttributes.fontSize;
}

void sendMouse(QWidget& receiver, QEvent::Type type, int x)
{
    const QPointF where(x, receiver.height() / 2);
    const QPointF global = receiver.mapToGlobal(where);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, where, where, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &event);
}

TEST(SettingsDragUndoTest, ASliderDragIsOneStepThatUndoAndRedoTakeBackAndForth)
{
    MainWindowController* controller = testing::launchedApplication().appDelegate().mainWindowController();
    ASSERT_NE(controller, nullptr);
    MainViewController& editor = *controller->mainViewController();
    editor.createNewDocument();
    const auto document = editor.document();
    ASSERT_TRUE(testing::waitFor([&] { return storedFontSize(*document).has_value(); }));
    const double before = editor.settingsObject.textFontSize();

    // A slider of the main window that sets the font size, as the settings panels' sliders do.
    QSlider slider(Qt::Horizontal, controller->window()->centralWidget());
    slider.setRange(10, 110);
    slider.setGeometry(0, 0, 101, 20);
    slider.setValue(10);
    QObject::connect(&slider, &QSlider::valueChanged,
                     [&](int value) { editor.settingsObject.setTextFontSize(value); });
    sendMouse(slider, QEvent::MouseButtonPress, 2);
    for (int x = 10; x <= 90; x += 10) sendMouse(slider, QEvent::MouseMove, x);
    EXPECT_EQ(document->undoManager().count(), 0) << "the drag is still going";
    sendMouse(slider, QEvent::MouseButtonRelease, 90);
    const double dragged = editor.settingsObject.textFontSize();
    ASSERT_NE(dragged, before);
    EXPECT_EQ(document->undoManager().count(), 1) << "the whole drag is one step";

    controller->undoAction()->trigger();
    EXPECT_EQ(editor.settingsObject.textFontSize(), before);
    ASSERT_TRUE(testing::waitFor([&] { return storedFontSize(*document) == before; }, 5000))
        << "written 3 s after the Undo";
    controller->redoAction()->trigger();
    EXPECT_EQ(editor.settingsObject.textFontSize(), dragged);
    EXPECT_EQ(document->undoManager().count(), 1);
}

} // namespace
} // namespace corvane
