/*
 * Tests the background panel: which rows it shows for a kind of background, what its controls
 * write, and how it handles pictures, kernel names, the border popover and the kernels folder.
 * Most tests use a helper that binds a panel to fresh settings and counts changes and relayouts.
 * User actions go through the controls, while undo or preset loads are imitated by calling the
 * setters. Kernel names and the handler for file links are process-wide, so two helper objects set
 * them up and undo it on destruction.
 */
#include "Corvane/panels/BackgroundSettingsView.h"
#include "Corvane/panels/BorderSettingsView.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/services/AppFolders.h"
#include "CorvaneCore/imaging/LoadableFilter.h"

#include "tests/support/DocumentOfType.h"
#include "tests/support/NonUtf8File.h"
#include "tests/support/OversizedPicture.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace corvane {
namespace {

using testing::userChoose;
using testing::userDropFile;
using testing::userPickColor;
using testing::userSlide;
using testing::userToggle;

// Counts the sidebar's relayouts that a panel asks for.
class BackgroundPanelRelayouts : public QObject, public InvalidateLayoutProtocol {
public:
    void invalidateLayout() override { ++count; }
    int count = 0;
};

// Where the folder buttons' links go instead of the file manager.
class OpenedKernelFolders : public QObject {
    Q_OBJECT

public:
    // Qt finds the slot by its name, so it must stay a public slot called "open" taking a URL.
    // While registered, it receives file links that would otherwise open on the desktop.
    OpenedKernelFolders() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The registration is process-wide and refers to this object, so it has to end with it.
    ~OpenedKernelFolders() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// A run-time kernel registry of the names, published while this lives.
class PublishedKernelNames {
public:
    // The current registry is saved in the initializer, before the body publishes the new one.
    explicit PublishedKernelNames(const std::vector<std::string>& names) : previous_(LoadableFilter::loadableKernels())
    {
        auto registry = std::make_shared<LoadableKernerls>();
        // The kernels are default-made and hold nothing to run; their names are enough to fill a
        // menu.
        for (const std::string& name : names) registry->kernels[name] = LoadableKernel{};
        LoadableFilter::setLoadableKernels(registry);
    }
    // Puts the earlier registry back, so tests that run later do not see these names.
    ~PublishedKernelNames() { LoadableFilter::setLoadableKernels(previous_); }

private:
    std::shared_ptr<const LoadableKernerls> previous_;
};

// A background panel bound to fresh settings that count their changes.
struct BoundBackgroundPanel {
    // The settings and the relayout counter are declared before the panel that points to them, so
    // they are destroyed after it.
    SettingsObject settings;
    int changes = 0;
    BackgroundPanelRelayouts relayouts;
    std::unique_ptr<BackgroundSettingsView> panel{SettingsBaseView::make<BackgroundSettingsView>()};

    BoundBackgroundPanel()
    {
        // The delegate is set before binding and the change callback after it. Relayouts caused by
        // binding are therefore counted, which is why a test resets that count, while changes
        // start from zero.
        panel->setInvalidateLayoutDelegate(&relayouts);
        panel->setSettings(&settings);
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
    }
    ~BoundBackgroundPanel() { panel->unbindSettings(); }

    // Asks whether a row was hidden on purpose. The panel is never shown here, so asking for
    // visibility would report no row at all.
    BackgroundSettingsView::VisibleRows shownRows() const
    {
        return {
            .color = !panel->colorStackView->isHidden(),
            .image = !panel->imageStackView->isHidden(),
            .gradient = !panel->gradientEditor->isHidden(),
            .dynamic = !panel->dynamicTypPopUp->isHidden(),
            .time = !panel->dymanicTimeSliderStackView->isHidden(),
            .name = !panel->customDymanicTypePopUp->isHidden(),
        };
    }
};

// Writes a real PNG and returns its path, which is good only while the caller's folder lives. The
// sides differ, 4 by 3, so a swapped width and height would be noticed.
QString writtenBackgroundPicture(const QTemporaryDir& folder)
{
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    picture.save(path);
    return path;
}

TEST(BackgroundSettingsViewTest, EachControlWritesItsKeyOnce)
{
    // Published before the panels are made. The menu sorts the names, so index 1 in the table
    // below is "Waves" although it is given first.
    const PublishedKernelNames kernels({"Waves", "Rings"});
    QTemporaryDir folder;
    const QString picture = writtenBackgroundPicture(folder);
    // Each row is one user action, the settings key it must reach and the value expected there.
    // Values outside a slider's range are held at its end: alpha -1 is stored as 0 and time 90 as
    // 60.
    const struct {
        const char* what;
        std::function<void(BackgroundSettingsView&)> edit;
        const char* key;
        QVariant written;
    } cases[] = {
        {"title switch", [](BackgroundSettingsView& p) { userToggle(*p.titleSwitch); }, "drawBackground", true},
        {"type", [](BackgroundSettingsView& p) { userChoose(*p.typePopUp->popUp, 1); }, "backgroundType", "gradient"},
        {"type dynamic", [](BackgroundSettingsView& p) { userChoose(*p.typePopUp->popUp, 3); }, "backgroundType", "dynamic"},
        {"colour", [](BackgroundSettingsView& p) { userPickColor(*p.colorStackView->colorWell, RgbaColor{0, 0.5, 1, 1}); },
         "backgroundColor", QVariant::fromValue(RgbaColor{0, 0.5, 1, 1})},
        {"alpha", [](BackgroundSettingsView& p) { userSlide(*p.alphaSliderStackView->slider, 0.25); }, "backgroundAlpha", 0.25},
        {"alpha below its minimum", [](BackgroundSettingsView& p) { userSlide(*p.alphaSliderStackView->slider, -1); },
         "backgroundAlpha", 0.0},
        {"dynamic type", [](BackgroundSettingsView& p) { userChoose(*p.dynamicTypPopUp->popUp, 2); },
         "dynamicBackgroundType", "custom"},
        {"time", [](BackgroundSettingsView& p) { userSlide(*p.dymanicTimeSliderStackView->slider, 30); },
         "dynamicBackgroundTime", 30.0},
        {"time past its maximum", [](BackgroundSettingsView& p) { userSlide(*p.dymanicTimeSliderStackView->slider, 90); },
         "dynamicBackgroundTime", 60.0},
        {"kernel name", [](BackgroundSettingsView& p) { userChoose(*p.customDymanicTypePopUp->popUp, 1); },
         "customDynamicBackgroundName", "Waves"},
    };
    for (const auto& [what, edit, key, written] : cases) {
        // A new panel for each case, so no edit can hide behind the result of an earlier one.
        BoundBackgroundPanel bound;
        edit(*bound.panel);
        // Numbers come from a slider and are compared with a tolerance; text, switches and colours
        // must be equal.
        if (written.typeId() == QMetaType::Double)
            EXPECT_NEAR(bound.settings.property(key).toDouble(), written.toDouble(), 1e-9) << what;
        else
            EXPECT_EQ(bound.settings.property(key), written) << what;
        EXPECT_EQ(bound.changes, 1) << what;
    }

    // The picture and the gradient are checked outside the table because they are judged by a part
    // of the value, its size or its type, and not by comparing a whole property.
    BoundBackgroundPanel dropped;
    userDropFile(*dropped.panel->imageStackView->imageView, picture);
    EXPECT_EQ(dropped.settings.backgroundImage().size(), QSize(4, 3));
    EXPECT_EQ(dropped.changes, 1);

    BoundBackgroundPanel gradient;
    QComboBox* gradientType = gradient.panel->gradientEditor->gradientTypePopUp();
    // Setting the index alone does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is sent by hand.
    gradientType->setCurrentIndex(1);
    emit gradientType->activated(1);
    EXPECT_EQ(gradient.settings.backgroundGradientSettings()->settings.type, GradientSettings::GradientType::radial);
    EXPECT_EQ(gradient.changes, 1);
}

TEST(BackgroundSettingsViewTest, TitleSwitchOffWritesOnlyDrawBackground)
{
    BoundBackgroundPanel bound;
    // Turned on through the settings, so the switch first has to follow the model. The counter is
    // reset after this, leaving only the user's click to be counted.
    bound.settings.setDrawBackground(true);
    EXPECT_TRUE(bound.panel->titleSwitch->isChecked());
    EXPECT_FALSE(bound.panel->titleSwitch->isHidden());
    bound.changes = 0;
    userToggle(*bound.panel->titleSwitch);
    EXPECT_FALSE(bound.settings.drawBackground());
    EXPECT_EQ(bound.changes, 1);
}

// Three setters must give exactly three changes. A control that stored its value again while being
// updated could raise the count or overwrite what was just loaded.
TEST(BackgroundSettingsViewTest, ModelValuesShowWithoutComingBack)
{
    BoundBackgroundPanel bound;
    bound.changes = 0;
    bound.settings.setBackgroundAlpha(0.4);
    bound.settings.setDynamicBackgroundType(QStringLiteral("colorsbands"));
    bound.settings.setBackgroundType(QStringLiteral("image")); // as an undo or a preset would
    EXPECT_DOUBLE_EQ(bound.panel->alphaSliderStackView->slider->doubleValue(), 0.4);
    EXPECT_EQ(bound.panel->dynamicTypPopUp->popUp->currentText(), QStringLiteral("Color Bands"));
    EXPECT_EQ(bound.panel->typePopUp->popUp->currentText(), QStringLiteral("Image"));
    EXPECT_TRUE(bound.shownRows().image);
    EXPECT_EQ(bound.changes, 3);
}

TEST(BackgroundSettingsViewTest, RowsFollowTheKind)
{
    using Rows = BackgroundSettingsView::VisibleRows;
    // The dynamic type matters only for the "dynamic" kind: "color" with "custom" still shows the
    // colour row alone. Within that kind, "custom" adds the name row, and a recording removes the
    // time row. Names that are not a known kind, the empty one included, fall back to the colour
    // row.
    const struct {
        const char* type;
        const char* dynamicType;
        bool video;
        Rows rows;
    } cases[] = {
        {"color", "custom", false, {.color = true}},
        {"gradient", "custom", false, {.gradient = true}},
        {"image", "custom", false, {.image = true}},
        {"dynamic", "simplewaves", false, {.dynamic = true, .time = true}},
        {"dynamic", "custom", false, {.dynamic = true, .time = true, .name = true}},
        {"dynamic", "simplewaves", true, {.dynamic = true}}, // a recording's time is its own
        {"dynamic", "custom", true, {.dynamic = true, .name = true}},
        {"pattern", "custom", false, {.color = true}}, // none of the kinds: a colour
        {"", "simplewaves", false, {.color = true}},
    };
    for (const auto& [type, dynamicType, video, rows] : cases)
        EXPECT_EQ(BackgroundSettingsView::visibleRows(type, dynamicType, video), rows)
            << type << " " << dynamicType << " video " << video;
}

// Choosing a kind must swap the rows, ask the sidebar for a new layout and release the controls of
// the rows that went away. A change made through the settings must swap the rows in the same way.
TEST(BackgroundSettingsViewTest, ChoosingAKindShowsItsRowsAndRelayouts)
{
    BoundBackgroundPanel bound;
    // Forgets the relayouts requested while binding.
    bound.relayouts.count = 0;
    userChoose(*bound.panel->typePopUp->popUp, 1);
    EXPECT_EQ(bound.shownRows(), BackgroundSettingsView::VisibleRows{.gradient = true});
    // At least one request is needed for the new row heights to take effect; the exact number is
    // left open.
    EXPECT_GE(bound.relayouts.count, 1);
    // The colour row has just been hidden, and its well must no longer be tied to the settings.
    EXPECT_FALSE(infoForBinding(*bound.panel->colorStackView->colorWell, QStringLiteral("value")).has_value());

    // Always shown.
    EXPECT_FALSE(bound.panel->borderSettingsStackView->isHidden());
    EXPECT_FALSE(bound.panel->typePopUp->isHidden());
    EXPECT_FALSE(bound.panel->alphaSliderStackView->isHidden());

    // The dynamic type is set first, while its row is hidden, so the panel must read it when the
    // kind changes on the next line.
    bound.settings.setDynamicBackgroundType(QStringLiteral("custom"));
    bound.settings.setBackgroundType(QStringLiteral("dynamic"));
    EXPECT_EQ(bound.shownRows(), (BackgroundSettingsView::VisibleRows{.dynamic = true, .time = true, .name = true}));
    EXPECT_NE(bound.panel->customDymanicTypePopUp->findChild<QPushButton*>(), nullptr);
}

TEST(BackgroundSettingsViewTest, RecordingHasNoTimeRow)
{
    BoundBackgroundPanel bound;
    const auto recording = testing::makeDocument(ContentType::video);
    // Assigned before the setters, so that the rows worked out on those changes already take the
    // document into account.
    bound.settings.document = recording;
    bound.settings.setDynamicBackgroundType(QStringLiteral("custom"));
    bound.settings.setBackgroundType(QStringLiteral("dynamic"));
    EXPECT_EQ(bound.shownRows(), (BackgroundSettingsView::VisibleRows{.dynamic = true, .name = true}));

    const auto picture = testing::makeDocument(ContentType::image);
    bound.settings.document = picture;
    // The kind stays "dynamic" here; changing the dynamic type alone must bring the time row back
    // for a still picture and drop the name row.
    bound.settings.setDynamicBackgroundType(QStringLiteral("simplewaves"));
    EXPECT_EQ(bound.shownRows(), (BackgroundSettingsView::VisibleRows{.dynamic = true, .time = true}));
}

TEST(BackgroundSettingsViewTest, UnknownKindShowsTheColourBoundAndNoChoice)
{
    SettingsObject settings;
    // Set before binding, so the panel meets the unknown kind on its first look at the settings.
    settings.setBackgroundType(QStringLiteral("pattern"));
    const std::unique_ptr<BackgroundSettingsView> panel(SettingsBaseView::make<BackgroundSettingsView>());
    panel->setSettings(&settings);
    EXPECT_FALSE(panel->colorStackView->isHidden());
    // The menu stays without a choice instead of claiming that the kind is "color", although the
    // colour row is what shows.
    EXPECT_EQ(panel->typePopUp->popUp->currentIndex(), -1);
    userPickColor(*panel->colorStackView->colorWell, RgbaColor{1, 1, 0, 1});
    EXPECT_EQ(settings.backgroundColor(), (RgbaColor{1, 1, 0, 1}));
    // Editing the colour leaves the unknown kind as it was; the panel does not turn it into one it
    // knows.
    EXPECT_EQ(settings.backgroundType(), QStringLiteral("pattern"));
    panel->unbindSettings();
}

TEST(BackgroundSettingsViewTest, MenusListTheKindsAndTheLoadedKernels)
{
    // Made before any names are published here, so its kernel menu has nothing to list.
    const std::unique_ptr<BackgroundSettingsView> none(SettingsBaseView::make<BackgroundSettingsView>());
    EXPECT_EQ(none->customDymanicTypePopUp->popUp->count(), 0);

    const PublishedKernelNames kernels({"waves", "Aurora"});
    const std::unique_ptr<BackgroundSettingsView> panel(SettingsBaseView::make<BackgroundSettingsView>());
    // Collects the stored values, not the titles: the item that reads "Color Bands" carries
    // "colorsbands", which is what the settings hold.
    const auto items = [](const PopUpButton& popUp) {
        QStringList objects;
        for (int index = 0; index < popUp.count(); ++index) objects.append(popUp.itemData(index).toString());
        return objects;
    };
    EXPECT_EQ(items(*panel->typePopUp->popUp), (QStringList{"color", "gradient", "image", "dynamic"}));
    EXPECT_EQ(items(*panel->dynamicTypPopUp->popUp), (QStringList{"simplewaves", "colorsbands", "custom"}));
    // Sorted by name, whatever order the registry was given.
    EXPECT_EQ(items(*panel->customDymanicTypePopUp->popUp), (QStringList{"Aurora", "waves"}));
}

// Each refusal must show its own error and leave the settings untouched: a file that is no
// picture, a link to another machine and a picture beyond the size limit. An odd file name alone
// is no reason to refuse.
TEST(BackgroundSettingsViewTest, PictureWellTakesLocalPicturesOnly)
{
    BoundBackgroundPanel bound;
    const testing::PresentedErrors presented;
    QTemporaryDir folder;
    // The name ends in .png but the content is plain text, so the refusal has to come from trying
    // to read it, not from the extension.
    QFile text(folder.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    userDropFile(*bound.panel->imageStackView->imageView, text.fileName());
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.com/picture.png"))});
    bound.panel->imageStackView->imageView->takeMimeData(remote);

    // A picture too large for a settings value is called that, not "not a picture".
    QFile huge(folder.filePath(QStringLiteral("huge.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(testing::oversizedPng());
    huge.close();
    userDropFile(*bound.panel->imageStackView->imageView, huge.fileName());

    // The errors are kept in the order of the three drops, and the count is asserted first because
    // the next lines index into them.
    ASSERT_EQ(presented.size(), 3u);
    EXPECT_EQ(presented[0].description, errorDescription(ImageWellError::notAPicture));
    EXPECT_EQ(presented[1].description, errorDescription(ImageWellError::notLocalFile));
    EXPECT_EQ(presented[2].description, errorDescription(ImageWellError::tooLarge));
    EXPECT_TRUE(bound.settings.backgroundImage().isNull());
    EXPECT_EQ(bound.changes, 0);

    // A file name is bytes: one that is not UTF-8 names its picture all the same.
    const testing::NonUtf8File oddFile{std::filesystem::path(folder.path().toStdString()) / "caf\xe9.png"};
    // The lone byte e9 before the dot is not valid UTF-8, so a path that passes through a text
    // conversion would no longer name this file.
    const std::filesystem::path& odd = oddFile.path;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Encoded in memory and written through a standard stream, which takes the path as bytes;
    // saving through a QString path could alter the name.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    std::ofstream(odd, std::ios::binary) << png.toStdString();
    QMimeData dropped;
    // The raw bytes are percent-encoded, so e9 travels as %E9. The slash is exempt, which keeps
    // the path's separators.
    dropped.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(odd.string()).toPercentEncoding("/"))});
    bound.panel->imageStackView->imageView->takeMimeData(dropped);
    // Still the three errors from before: this drop was accepted. Its 3 by 2 size tells it from
    // the other pictures.
    EXPECT_EQ(presented.size(), 3u);
    EXPECT_EQ(bound.settings.backgroundImage().size(), QSize(3, 2));
}

// The popover's view must write the background's corner radius, width and colour, and leave the
// image's own border values alone.
TEST(BackgroundSettingsViewTest, BorderPopoverEditsTheBackgroundBorder)
{
    BoundBackgroundPanel bound;
    bound.panel->borderSettingsStackView->button->click();
    // Looked up after the click that opens the popover. The view has to be a child of the panel to
    // be found here.
    auto* border = bound.panel->findChild<BorderSettingsView*>();
    ASSERT_NE(border, nullptr);
    EXPECT_FALSE(border->hasTitle());
    // Remembered before the edits, since the image border's colour is compared with its own
    // earlier value and not with a fixed one.
    const RgbaColor imageBorder = bound.settings.imageBorderColor();
    userSlide(*border->cornerRadiusStackView->slider, 20);
    userSlide(*border->widthStackView->slider, 5);
    userPickColor(*border->colorStackView->colorWell, RgbaColor{0, 0, 0, 1});
    EXPECT_NEAR(bound.settings.backgroundCornerRadius(), 20, 1e-9);
    EXPECT_NEAR(bound.settings.backgroundBorderWidth(), 5, 1e-9);
    EXPECT_EQ(bound.settings.backgroundBorderColor(), (RgbaColor{0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(bound.settings.imageCornerRadius(), 0);
    EXPECT_EQ(bound.settings.imageBorderColor(), imageBorder);
    // Three edits, three notifications: opening the popover and binding its view add none.
    EXPECT_EQ(bound.changes, 3);
}

// The panel is not bound to settings here; the folder button works without them.
TEST(BackgroundSettingsViewTest, FolderButtonOpensTheKernelsFolder)
{
    const std::unique_ptr<BackgroundSettingsView> panel(SettingsBaseView::make<BackgroundSettingsView>());
    // Registered before the click, so the link ends up in its list instead of opening a file
    // manager.
    const OpenedKernelFolders opened;
    panel->customDymanicTypePopUp->findChild<QPushButton*>()->click();
    const auto folder = AppFolders::kernelsDirectoryUrl();
    ASSERT_TRUE(folder.has_value());
    // The whole list is compared, so the click must open this folder and open it just once.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(folder->string()))});
}

} // namespace
} // namespace corvane

#include "BackgroundSettingsViewTests.moc"
