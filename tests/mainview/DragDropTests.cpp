/*
 * Checks the drag-and-drop view through two pure geometry functions and through events sent
 * straight to it. The enter and drop helpers build a Qt event, deliver it synchronously and reduce
 * the answer to one bool: accepted, and as a copy. A recording delegate supplies the answers and
 * keeps what it was asked, so a refusal by the view can be told from one by the delegate.
 */
#include "Corvane/main-view/DragDropView.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(DragDropViewTest, OnlyMovesBeyondTwentyFivePointsHideTheWindow)
{
    struct Case {
        QPointF offset;
        bool beyond;
    };
    // The distance is the straight line, and 25 itself is not beyond: (18, 18) is about 25.46
    // away, (17, 17) about 24.04. Negative offsets count alike.
    const std::vector<Case> cases{
        {{18, 18}, true}, {{17, 17}, false}, {{25, 0}, false}, {{0, -25.01}, true}, {{-20, 15.1}, true},
    };
    const QPointF start(300, 200);
    for (const Case& test : cases)
        EXPECT_EQ(DragDropView::isBeyondHideDistance(start, start + test.offset), test.beyond)
            << test.offset.x() << "," << test.offset.y();
}

TEST(DragDropViewTest, DragPicturesFitTheSquareEitherWay)
{
    struct Case {
        QSizeF image;
        QSizeF expected;
    };
    // The longer side becomes 200 and the other keeps the ratio, so small pictures grow too: 300 x
    // 600 scales by 1/3 to 100 x 200. Without a width the result is a default QSizeF, which is
    // invalid.
    const std::vector<Case> cases{
        {{100, 50}, {200, 100}}, {{1000, 500}, {200, 100}}, {{300, 600}, {100, 200}}, {{0, 40}, {}},
    };
    for (const Case& test : cases) EXPECT_EQ(DragDropView::dragImageSize(test.image), test.expected) << test.image.width();
}

// Records what the view asks and answers as told.
class RecordingDropDelegate : public QObject, public DropDelegate {
public:
    bool enters = true;
    bool takes = true;
    std::vector<bool> enteredFromThisApplication;
    int performed = 0;

    bool draggingEntered(const QMimeData&, bool fromThisApplication) override
    {
        enteredFromThisApplication.push_back(fromThisApplication);
        return enters;
    }
    bool performDragOperation(const QMimeData&) override
    {
        ++performed;
        return takes;
    }
};

bool sendEnter(DragDropView& view, const QMimeData& data)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    return event.isAccepted() && event.dropAction() == Qt::CopyAction;
}

bool sendDrop(DragDropView& view, const QMimeData& data)
{
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    return event.isAccepted() && event.dropAction() == Qt::CopyAction;
}

TEST(DragDropViewTest, DropsGoToTheDelegateAsCopiesAndOurOwnDragsAreMarked)
{
    DragDropView view;
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile("/tmp/picture.png")});
    EXPECT_FALSE(sendEnter(view, file)) << "no delegate, no drop";
    EXPECT_FALSE(sendDrop(view, file));

    RecordingDropDelegate delegate;
    view.setDropDelegate(&delegate);
    EXPECT_TRUE(sendEnter(view, file));
    EXPECT_TRUE(sendDrop(view, file));
    EXPECT_EQ(delegate.performed, 1);

    delegate.takes = false;
    EXPECT_FALSE(sendDrop(view, file)) << "content that is not taken is refused";
    delegate.enters = false;
    EXPECT_FALSE(sendEnter(view, file));

    QMimeData own;
    // The same URLs as the foreign drag, so only the added format tells the two apart.
    own.setUrls(file.urls());
    own.setData(DragDropView::ownDragFormat, QByteArray());
    // The delegate would take everything again, so the refusal below can only come from the view.
    delegate.enters = delegate.takes = true;
    sendEnter(view, own);
    // Calling back() on an empty vector is undefined, so the test stops here if no enter was
    // recorded.
    ASSERT_FALSE(delegate.enteredFromThisApplication.empty());
    EXPECT_TRUE(delegate.enteredFromThisApplication.back());
    const int performedBefore = delegate.performed;
    EXPECT_FALSE(sendDrop(view, own)) << "a drag of ours is never taken back in";
    EXPECT_EQ(delegate.performed, performedBefore);
    EXPECT_EQ(delegate.enteredFromThisApplication.front(), false);
}

} // namespace
} // namespace corvane
