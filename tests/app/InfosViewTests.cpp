/*
 * Checks the line of text an overlay shows for an image or a movie context, and the pixels an
 * image-drawing view produces. Two small QObjects act as sources: the overlay is bound to one of
 * their properties, the source changes, and the overlay's text field is read back. The overlay
 * holds an image or a context but not both, so setting one clears the other and ends the other's
 * binding. The drawing view is tested apart, by grabbing it and comparing single pixels.
 */
#include "Corvane/controls/WFInfosView.h"
#include "Corvane/controls/WFMTKView.h"

#include <QImage>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// A movie player as the overlay sees it: one observable context.
class PlayerStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant playerItemContext READ playerItemContext NOTIFY playerItemContextChanged)

public:
    // Before the first publish this is an invalid QVariant, so an observer can tell "no context"
    // from a context with default values.
    QVariant playerItemContext() const { return context_ ? QVariant::fromValue(*context_) : QVariant(); }
    void publish(const WFAVPlayerItemContext& context)
    {
        // Stored before the signal goes out, because a directly connected observer reads the
        // property back during the emit.
        context_ = context;
        emit playerItemContextChanged();
    }

signals:
    void playerItemContextChanged();

private:
    std::optional<WFAVPlayerItemContext> context_;
};

// An image view as the overlay sees it.
class ImageViewStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage image MEMBER image NOTIFY imageChanged)

public:
    // Assigning this field directly emits nothing; a test that changes it under a live binding has
    // to emit imageChanged itself.
    QImage image;

signals:
    void imageChanged();
};

// Width and height count pixels; the ratio leaves the pixels alone and only shrinks the size in
// points.
QImage imageOfPixels(int width, int height, qreal pixelRatio = 1.0)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

TEST(InfosViewTest, ImageSizesAreWholePointsTowardZero)
{
    struct Case {
        QSizeF size;
        const char* text;
    };
    // The fractions are cut, not rounded: 1023.9 gives 1023, and a size below one point still
    // prints as 0x0 instead of an empty text.
    for (const Case& c : {
             Case{{1920, 1080}, "1920x1080"},
             Case{{1023.9, 767.2}, "1023x767"},
             Case{{0.5, 0.99}, "0x0"},
         })
        EXPECT_EQ(WFInfosView::infosText(c.size), c.text) << c.text;

    // A high-resolution image is measured in points, not pixels.
    WFInfosView view;
    // Both sides are odd, so the halves come out as 1023.5 and 767.5 points; rounding up would
    // show 1024x768.
    view.setImageObject(imageOfPixels(2047, 1535, 2.0));
    EXPECT_EQ(view.textField()->text(), "1023x767");
}

TEST(InfosViewTest, MovieLinesShowWhatIsKnown)
{
    struct Case {
        RationalTime duration;
        QSizeF renderSize;
        const char* text;
    };
    // Duration and size are left out independently. An indefinite duration disappears while a zero
    // one prints as 0.00s, and the size disappears only when both dimensions are zero. 25/2
    // seconds gives 12.50s.
    for (const Case& c : {
             Case{RationalTime(25, 2), {1280, 720}, "12.50s 1280x720"},
             Case{RationalTime::indefinite(), {1920, 1080}, "1920x1080"}, // no leading separator
             Case{RationalTime(1, 3), {0, 0}, "0.33s"},
             Case{RationalTime(2, 1), {0, 480}, "2.00s 0x480"}, // one dimension is enough
             Case{RationalTime::indefinite(), {0, 0}, ""},
             Case{RationalTime::zero(), {640.7, 360.2}, "0.00s 640x360"},
         }) {
        WFInfosView view;
        view.setPlayerItemContext(WFAVPlayerItemContext{c.duration, c.renderSize});
        EXPECT_EQ(view.textField()->text(), c.text) << c.text;
    }
}

TEST(InfosViewTest, HoldsAtMostOneOfImageAndContext)
{
    WFInfosView view;
    EXPECT_EQ(view.textField()->text(), "");
    EXPECT_EQ(view.textField()->font().pixelSize(), 11); // the small control size
    EXPECT_EQ(view.textField()->textInteractionFlags(), Qt::NoTextInteraction);
    // A null image counts as no image: the text stays empty and does not become 0x0.
    view.setImageObject(QImage());
    EXPECT_EQ(view.textField()->text(), "");

    view.setImageObject(imageOfPixels(64, 48));
    EXPECT_EQ(view.textField()->text(), "64x48");
    view.setPlayerItemContext(WFAVPlayerItemContext{RationalTime(3, 1), {0, 0}});
    EXPECT_TRUE(view.imageObject().isNull());
    EXPECT_EQ(view.textField()->text(), "3.00s");

    view.setImageObject(imageOfPixels(64, 48));
    EXPECT_FALSE(view.playerItemContext());
    // A value of another type through the property reads as nothing.
    view.setProperty("playerItemContext", QVariant(42));
    // The number cannot be read as a context, yet writing it still clears the image set just
    // before.
    EXPECT_TRUE(view.imageObject().isNull());
    EXPECT_EQ(view.textField()->text(), "");
}

TEST(InfosViewTest, BindingsFollowTheirObjects)
{
    PlayerStandIn player;
    ImageViewStandIn imageView;
    WFInfosView view;

    // Bound while the player has no context yet, so the text checked below has to arrive through
    // the change signal.
    ASSERT_TRUE(view.bind(WFInfosView::playerItemContextBinding, player, "playerItemContext"));
    player.publish({RationalTime(5, 1), {1280, 720}});
    EXPECT_EQ(view.textField()->text(), "5.00s 1280x720");

    // Assigned before binding and without a signal, so the 32x16 text shows that bind itself reads
    // the current value.
    imageView.image = imageOfPixels(32, 16);
    ASSERT_TRUE(view.bind(WFInfosView::imageObjectBinding, imageView, "image"));
    EXPECT_EQ(view.textField()->text(), "32x16");
    EXPECT_TRUE(infoForBinding(view, WFInfosView::imageObjectBinding));

    EXPECT_EQ(view.bind(WFInfosView::imageObjectBinding, imageView, "noSuchKey").error(), KeyPathError::unknownKey);
}

TEST(InfosViewTest, SettingAnImageDropsThePlayerBinding)
{
    // Once an image is shown, a context the player publishes later must not replace its line.
    PlayerStandIn player;
    WFInfosView view;
    ASSERT_TRUE(view.bind(WFInfosView::playerItemContextBinding, player, "playerItemContext"));
    view.setImageObject(imageOfPixels(800, 600));
    EXPECT_FALSE(infoForBinding(view, WFInfosView::playerItemContextBinding));

    // A binding still alive would turn the text into "9.00s 1920x1080" here.
    player.publish({RationalTime(9, 1), {1920, 1080}});
    EXPECT_EQ(view.textField()->text(), "800x600");
    EXPECT_EQ(view.imageObject().size(), QSize(800, 600));
}

TEST(InfosViewTest, SettingAContextDropsTheImageBinding)
{
    ImageViewStandIn imageView;
    imageView.image = imageOfPixels(10, 10);
    WFInfosView view;
    ASSERT_TRUE(view.bind(WFInfosView::imageObjectBinding, imageView, "image"));
    view.setPlayerItemContext(WFAVPlayerItemContext{RationalTime(1, 1), {0, 0}});
    EXPECT_FALSE(infoForBinding(view, WFInfosView::imageObjectBinding));
    imageView.image = imageOfPixels(20, 20);
    // Without this emit the check below would pass even with the binding still in place, as the
    // assignment alone notifies nobody.
    emit imageView.imageChanged();
    EXPECT_EQ(view.textField()->text(), "1.00s");
}

TEST(MTKViewTest, DrawsTheImageUnscaledAtTheLowerLeftOnceSetUp)
{
    WFMTKView view;
    view.resize(100, 80);
    QImage image = imageOfPixels(40, 30);
    view.setImage(image);

    // Never set up: nothing of the image or of the clear colour is drawn.
    QImage shot = view.grab().toImage();
    EXPECT_NE(shot.pixelColor(5, 75), QColor(Qt::red));

    view.setup();
    shot = view.grab().toImage();
    const QRgb clear = view.clearColor().rgb();
    EXPECT_EQ(clear, qRgb(0, 128, 128));
    // Row 0 is the top, so a 40x30 image at the lower left of a 100x80 view covers columns 0 to 39
    // and rows 50 to 79. The red checks take two opposite corners of that area; (40, 79) and (0,
    // 49) are the first pixels beyond its right and top edges.
    EXPECT_EQ(shot.pixelColor(0, 79), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(39, 50), QColor(Qt::red));
    EXPECT_EQ(shot.pixel(40, 79), clear); // not stretched to the view
    EXPECT_EQ(shot.pixel(0, 49), clear);
    EXPECT_EQ(shot.pixel(99, 0), clear);

    // Without an image nothing is drawn, not even the clear colour.
    WFMTKView empty;
    empty.resize(20, 20);
    empty.setup();
    EXPECT_NE(empty.grab().toImage().pixel(10, 10), clear);
}

} // namespace
} // namespace corvane

#include "InfosViewTests.moc"
