// The recorder's choices without a stream or a window: the permission filter, the devices of a
// request, what replaces a device that went away, and where a crop lands.
#include "Corvane/recording/RecordDeviceRules.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Permission = PermissionManager::Permission;
using Status = PermissionManager::AuthorizationStatus;

// The main-video cases take their phone from here too, although its media type is audio: there the
// list it is passed in makes it a muxed device.
CaptureDevice device(const std::string& id, const std::string& name)
{
    return CaptureDevice{id, name, {MediaType::audio}, {}, id};
}

// The identity becomes a pointer with no QScreen behind it, so it may be compared but never
// dereferenced. Without an area the source is the whole output.
ScreenRecordSource screen(std::uintptr_t identity, const QString& name, std::uint32_t displayId)
{
    return ScreenRecordSource{reinterpret_cast<const QScreen*>(identity), name, displayId, QSize(1920, 1080), std::nullopt};
}

TEST(RecordPermissionFilter, DropsTheAssetTypesWhosePermissionsAreMissing)
{
    const std::vector<AssetType> everything{AssetType::mainVideo, AssetType::audioComment, AssetType::videoComment};
    const std::vector<AssetType> comments{AssetType::audioComment, AssetType::videoComment};
    // The rows fix these rules: a main video needs the screen or the camera, an audio comment
    // needs the microphone, and a video comment needs both camera and microphone. What is kept
    // stays in the order asked.
    const struct {
        const char* name;
        std::vector<AssetType> asked;
        std::vector<Permission> granted;
        std::vector<AssetType> kept;
    } cases[] = {
        {"everything granted", everything,
         {Permission::screenCapture, Permission::audioCapture, Permission::videoCapture}, everything},
        {"microphone only: no main video", everything, {Permission::audioCapture}, {AssetType::audioComment}},
        {"camera refused drops the video comment", everything, {Permission::screenCapture, Permission::audioCapture},
         {AssetType::mainVideo, AssetType::audioComment}},
        {"a camera alone is a main video", {AssetType::mainVideo}, {Permission::videoCapture}, {AssetType::mainVideo}},
        {"video comment without camera keeps the audio", comments, {Permission::audioCapture}, {AssetType::audioComment}},
        {"video comment without microphone keeps nothing", comments, {Permission::videoCapture}, {}},
        {"input monitoring decides nothing", {AssetType::audioComment}, {Permission::inputCapture}, {}},
        {"types without a rule stay", {AssetType::metadata, AssetType::mainVideo}, {}, {AssetType::metadata}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Screen capture starts as an explicit denial and the other permissions have no entry
        // until granted, so both forms have to count as refused. For "microphone only" the map
        // holds a denied screen, an authorized microphone and nothing for the camera.
        PermissionManager::Statuses statuses{{Permission::screenCapture, Status::denied}};
        for (Permission permission : c.granted) statuses[permission] = Status::authorized;
        EXPECT_EQ(removeUnauthorizedAssetTypes(c.asked, statuses), c.kept);
    }
}

TEST(RecordDeviceChoice, TheMainVideoFollowsTheStoredNameThenTheDevicesThenTheMainScreen)
{
    const CaptureDevice phone = device("phone", "Phone");
    const ScreenRecordSource left = screen(1, "DP-1", 11), right = screen(2, "HDMI-1", 12);
    // A stored name wins over the main screen: "HDMI-1" gives the right screen although the left
    // is the main one. With "Gone" the main screen is taken and not the first listed, which is why
    // that row makes the right one main.
    const struct {
        const char* name;
        QString lastName;
        std::vector<CaptureDevice> muxed;
        std::vector<ScreenRecordSource> screens;
        std::optional<ScreenRecordSource> mainScreen;
        std::optional<MainVideoSource> chosen;
    } cases[] = {
        {"a stored screen name", "HDMI-1", {}, {left, right}, left, right},
        {"a stored device name", "Phone", {phone}, {left}, left, phone},
        {"no name: the first muxed device", "", {phone}, {left}, left, phone},
        {"an unknown name: the main screen", "Gone", {}, {left, right}, right, right},
        {"no screen at all", "Gone", {}, {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defaultMainVideoSource(c.lastName, combinedVideoSources(c.muxed, c.screens), c.muxed, c.mainScreen),
                  c.chosen);
    }
}

TEST(RecordDeviceChoice, CommentDevicesFollowTheStoredNameThenTheSystemDefault)
{
    const CaptureDevice first = device("a", "Built-in"), second = device("b", "Headset");
    const std::vector<CaptureDevice> both{first, second};
    // An empty stored name and an unknown one part ways here: with the headset as system default,
    // "" gives the headset but "Gone" gives the first device. A missing list gives no device even
    // when there is a default.
    const struct {
        const char* name;
        QString lastName;
        std::optional<std::vector<CaptureDevice>> devices;
        std::optional<CaptureDevice> systemDefault;
        std::optional<CaptureDevice> chosen;
    } cases[] = {
        {"the stored name", "Headset", both, first, second},
        {"no stored name: the system default", "", both, second, second},
        {"no stored name, no default: the first", "", both, std::nullopt, first},
        {"an unknown stored name: the first, not the default", "Gone", both, second, first},
        {"no list", "Headset", std::nullopt, first, std::nullopt},
        {"an empty list", "", std::vector<CaptureDevice>{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defaultCommentDevice(c.lastName, c.devices, c.systemDefault), c.chosen);
    }
}

TEST(RecordDeviceRepick, AVanishedSourceIsReplacedGivenUpOrEndsTheTake)
{
    using Outcome = DeviceRepick<MainVideoSource>::Outcome;
    const ScreenRecordSource left = screen(1, "DP-1", 11), right = screen(2, "HDMI-1", 12);
    const CaptureDevice phone = device("phone", "Phone");
    const std::vector<MainVideoSource> rightOnly{right};
    // A choice is judged only if there is one and the request records a main video; otherwise it
    // is kept, even when the source is gone. During a take a vanished source ends the take
    // although the list still offers a replacement.
    const struct {
        const char* name;
        std::optional<MainVideoSource> chosen;
        std::vector<MainVideoSource> combined;
        // In each row the first flag is this one and the second says whether a take is running.
        bool mainVideoRequested;
        bool recording;
        Outcome outcome;
        // Set only for a replacement; with the other outcomes the caller gets no source to switch
        // to.
        std::optional<MainVideoSource> source;
    } cases[] = {
        {"still there", left, {left, right}, true, false, Outcome::keep, std::nullopt},
        {"nothing chosen", std::nullopt, rightOnly, true, false, Outcome::keep, std::nullopt},
        {"gone: the first entry", left, rightOnly, true, false, Outcome::replace, right},
        {"a device gone: the first screen", phone, rightOnly, true, false, Outcome::replace, right},
        {"gone and nothing left", left, {}, true, false, Outcome::giveUp, std::nullopt},
        {"a comment request keeps its stored choice", left, rightOnly, false, false, Outcome::keep, std::nullopt},
        {"gone while recording ends the take", left, rightOnly, true, true, Outcome::stopTake, std::nullopt},
        {"still there while recording", right, rightOnly, true, true, Outcome::keep, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto repick = repickMainVideo(c.chosen, c.combined, c.mainVideoRequested, c.recording);
        EXPECT_EQ(repick.outcome, c.outcome);
        EXPECT_EQ(repick.source, c.source);
    }
}

TEST(RecordDeviceRepick, AVanishedCommentDeviceFallsToTheFirstOrNone)
{
    using Outcome = DeviceRepick<CaptureDevice>::Outcome;
    const CaptureDevice first = device("a", "Built-in"), second = device("b", "Headset");
    // The same device under a new name is still the same device.
    const CaptureDevice renamed = device("b", "Headset (2)");
    // Both devices have the id "b", so the match has to go by id and not by name.
    EXPECT_EQ(repickCommentDevice(second, {first, renamed}, false).outcome, Outcome::keep);
    const auto replaced = repickCommentDevice(second, {first}, false);
    EXPECT_EQ(replaced.outcome, Outcome::replace);
    EXPECT_EQ(replaced.source, first);
    // Unlike a main video, a comment device with nothing left to replace it does not give the
    // request up: the replacement is no device at all.
    const auto none = repickCommentDevice(second, {}, false);
    EXPECT_EQ(none.outcome, Outcome::replace);
    EXPECT_EQ(none.source, std::nullopt);
    // The built-in device could step in, but a running take is ended rather than switched.
    EXPECT_EQ(repickCommentDevice(second, {first}, true).outcome, Outcome::stopTake);
    // Having chosen no device is not a loss, so an empty list changes nothing.
    EXPECT_EQ(repickCommentDevice(std::nullopt, {}, false).outcome, Outcome::keep);
}

TEST(RecordCrop, AWindowIsCutToItsDisplayWithTheOriginAtTheBottomLeft)
{
    // Starts where the main display ends and is less tall, so a crop that forgot the display's own
    // origin or height would come out wrong.
    const QRect secondDisplay(1920, 0, 1280, 1024);
    // Windows and displays are in desktop coordinates from the top; the crop is relative to the
    // display and counts y from its bottom edge. For the first row y is 1080 - (200 + 300) = 580;
    // on the second display x is 2000 - 1920 = 80 and y is 1024 - (24 + 100) = 900. Clipping comes
    // before the flip: the window at y -50 keeps 50 rows, so y is 1080 - 50 = 1030.
    const struct {
        const char* name;
        QRect window;
        QRect display;
        // None means that no part of the window is on the display, which has to be an error and
        // not an empty rectangle.
        std::optional<QRectF> crop;
    } cases[] = {
        {"inside the main display", QRect(100, 200, 400, 300), QRect(0, 0, 1920, 1080), QRectF(100, 580, 400, 300)},
        {"on the second display", QRect(2000, 24, 200, 100), secondDisplay, QRectF(80, 900, 200, 100)},
        {"partly above the top", QRect(10, -50, 100, 100), QRect(0, 0, 1920, 1080), QRectF(10, 1030, 100, 50)},
        {"across two displays", QRect(1800, 0, 300, 100), QRect(0, 0, 1920, 1080), QRectF(1800, 980, 120, 100)},
        {"off the display", QRect(-500, 0, 100, 100), QRect(0, 0, 1920, 1080), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto crop = windowCropRect(c.window, c.display);
        if (!c.crop) {
            // Has to stop the test on failure, since error() may not be read from a result that
            // holds a crop.
            ASSERT_FALSE(crop);
            EXPECT_EQ(crop.error().code, RecordErrorCode::internalError);
            continue;
        }
        // The message is evaluated only when the assertion fails, so a good result is not asked
        // for its error.
        ASSERT_TRUE(crop) << crop.error().message;
        EXPECT_EQ(*crop, *c.crop);
    }
}

TEST(RecordCrop, AnAreaIsCutToItsDisplayAndAMonitorIsItsPartOfTheOutput)
{
    // The area is already relative to its display and is only clipped, not flipped: y stays 20.
    EXPECT_EQ(displayCropRect(QRect(10, 20, 30, 40), QSize(100, 100)), QRectF(10, 20, 30, 40));
    // 90 + 30 reaches 120 on a display of 100, which leaves 10 in each direction.
    EXPECT_EQ(displayCropRect(QRect(90, 90, 30, 40), QSize(100, 100)), QRectF(90, 90, 10, 10));
    EXPECT_FALSE(displayCropRect(QRect(200, 0, 10, 10), QSize(100, 100)));
    // A default QSize is invalid, so there are no bounds to clip against and the area passes
    // through unchanged.
    EXPECT_EQ(displayCropRect(QRect(200, 0, 10, 10), QSize()), QRectF(200, 0, 10, 10)) << "an unknown display stays";

    ScreenRecordSource monitor = screen(1, "left half", 11);
    monitor.displaySize = QSize(3840, 1080);
    monitor.area = QRect(1920, 0, 1920, 1000);
    // The monitor's area counts from the top of the output and the crop from the bottom: 1080 - (0
    // + 1000) = 80.
    EXPECT_EQ(screenAreaCropRect(monitor), QRectF(1920, 80, 1920, 1000));
    // No area means no crop, so the whole output is recorded.
    EXPECT_EQ(screenAreaCropRect(screen(2, "whole", 12)), std::nullopt);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// The domain and the codes are what a presented error shows and what scripts read: fixed.
TEST(RecordErrorTest, KeepsItsDomainAndCodes)
{
    EXPECT_EQ(recordErrorDomain, "Corvane.RecordError");
    const std::vector<std::pair<RecordError, int>> cases{
        {RecordError::internalError("unable to get recordViewController."), 0},
        {RecordError::captureInputError(), 1},
        {RecordError(RecordErrorCode::notImplemented), 2},
        {RecordError::permissionDenied(), 3},
    };
    for (const auto& [error, code] : cases) {
        EXPECT_EQ(errorCode(error), code);
        // The description is built from the domain and code alone; the text given to an internal
        // error comes out as its failure reason instead.
        EXPECT_EQ(errorDescription(error),
                  "The operation could not be completed. (Corvane.RecordError error " + std::to_string(code) + ".)");
    }
    EXPECT_EQ(errorFailureReason(RecordError::internalError("cannot get window informations")),
              "cannot get window informations");
    EXPECT_EQ(errorFailureReason(RecordError::permissionDenied()), std::nullopt);

    // A stream's error keeps its own words under the recorder's code.
    const auto stream = RecordError::streamError("The microphone cannot be opened.", "It is in use.");
    // Shares code 0 with internal errors, so the code alone does not tell the two apart.
    EXPECT_EQ(errorCode(stream), 0);
    EXPECT_EQ(errorDescription(stream), "The microphone cannot be opened.");
    EXPECT_EQ(errorFailureReason(stream), "It is in use.");
}

// Sources of a new recording: a device by its id, a screen by its output and area.
TEST(RecordDeviceRulesOfferTest, KnowsWhichSourcesAreStillOffered)
{
    const CaptureDevice camera{"usb-1", "Camera", {MediaType::muxed}, "/dev/video3", {}};
    const ScreenRecordSource whole{nullptr, "DP-1", 11, QSize(1920, 1080), std::nullopt};
    // Same output as the whole screen, so only the area distinguishes the two entries.
    ScreenRecordSource left = whole;
    left.area = QRect(0, 0, 960, 1080);
    const std::vector<MainVideoSource> offered{camera, whole, left};

    // Name and screen object may change between two listings of the same source, so neither may
    // make it count as gone.
    CaptureDevice renamed = camera;
    renamed.localizedName = "Camera (2)";
    ScreenRecordSource otherScreenObject = whole;
    otherScreenObject.screen = reinterpret_cast<const QScreen*>(4);
    // Keeps the name "DP-1" and the size: a different output id is enough to make it another
    // source.
    ScreenRecordSource unplugged = whole;
    unplugged.displayId = 12;
    // Output 11 is offered whole and as its left half, yet the right half is not: the area has to
    // match as well.
    ScreenRecordSource right = whole;
    right.area = QRect(960, 0, 960, 1080);
    const std::vector<std::pair<MainVideoSource, bool>> cases{
        {renamed, true}, {otherScreenObject, true}, {left, true},
        {CaptureDevice{"usb-2", "Camera", {MediaType::muxed}, "/dev/video4", {}}, false},
        {unplugged, false}, {right, false}};
    for (const auto& [source, expected] : cases) EXPECT_EQ(isOffered(source, offered), expected) << localizedName(source).toStdString();
}

} // namespace
} // namespace corvane
