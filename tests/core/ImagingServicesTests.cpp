/*
 * Pins down the numbers, texts and log lines of CorvaneErrors and the PNG encoding done by
 * pngData. The error tests build on each other: first the bare code, then an error with a message,
 * then the whole line that reaches a logger. The logging test changes the logger and level that
 * AppLogger holds statically, so it puts the level back and takes its logger out before it checks
 * the entries.
 */
#include "CorvaneCore/imaging/CorvaneErrors.h"
#include "CorvaneCore/imaging/PngData.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/DescribedError.h"
#include "commons/logging/MemoryLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvane {
namespace {

// Breaks the build, not a test run, when the error type stops meeting the concept.
static_assert(wren::DescribedError<CorvaneErrors>);

TEST(CorvaneErrors, CodesFollowTheCaseOrder)
{
    // The numbers are written out by hand, so inserting or moving a case fails here. They also
    // show in the description text, where userCancel reads as "error 6".
    const struct {
        CorvaneErrorCode code;
        int number;
    } cases[] = {
        {CorvaneErrorCode::internalError, 0}, {CorvaneErrorCode::loadError, 1}, {CorvaneErrorCode::saveError, 2},
        {CorvaneErrorCode::noError, 3}, {CorvaneErrorCode::badAnimationParam, 4},
        {CorvaneErrorCode::cannotCreateOutput, 5}, {CorvaneErrorCode::userCancel, 6},
        {CorvaneErrorCode::cannotSaveDocument, 7}, {CorvaneErrorCode::cannotCreateUrl, 8},
        {CorvaneErrorCode::badCaptureDevice, 9}, {CorvaneErrorCode::badCaptureSessionConfiguration, 10},
        {CorvaneErrorCode::cannotChangeSessionConfiguration, 11}, {CorvaneErrorCode::internalInconsistency, 12},
        {CorvaneErrorCode::cannotChangeDeviceWhileRecording, 13}, {CorvaneErrorCode::missingAssets, 14},
    };
    for (const auto& [code, number] : cases) {
        const CorvaneErrors error(code);
        EXPECT_EQ(errorCode(error), number);
        EXPECT_EQ(errorDescription(error),
                  "The operation couldn't be completed. (CorvaneCore.CorvaneErrors error " + std::to_string(number) + ".)");
        // Without a message of its own an error has no reason: its number says which case it is.
        EXPECT_EQ(errorFailureReason(error), std::nullopt);
    }
}

TEST(CorvaneErrors, MessageIsTheFailureReasonOnly)
{
    const auto error = CorvaneErrors::loadError("Parameter is empty");
    EXPECT_EQ(errorCode(error), 1);
    EXPECT_EQ(errorDescription(error), "The operation couldn't be completed. (CorvaneCore.CorvaneErrors error 1.)");
    EXPECT_EQ(errorFailureReason(error), "Parameter is empty");
    EXPECT_EQ(errorCode(CorvaneErrors::saveError("x")), 2);
    EXPECT_EQ(errorCode(CorvaneErrors::internalError("x")), 0);
}

TEST(CorvaneErrors, LoggedLineHoldsTheDescriptionAndTheMessageAsReason)
{
    // An empty message and a missing one both log their reason as "-"; only the error number tells
    // such lines apart.
    const struct {
        CorvaneErrors error;
        std::string line;
    } cases[] = {
        {CorvaneErrors::loadError("Parameter is empty"),
         "load(_:):60 error : The operation couldn't be completed. (CorvaneCore.CorvaneErrors error 1.), "
         "failure reason: Parameter is empty"},
        {CorvaneErrors::saveError(""),
         "load(_:):60 error : The operation couldn't be completed. (CorvaneCore.CorvaneErrors error 2.), "
         "failure reason: -"},
        {CorvaneErrors(CorvaneErrorCode::userCancel),
         "load(_:):60 error : The operation couldn't be completed. (CorvaneCore.CorvaneErrors error 6.), "
         "failure reason: -"},
    };
    const auto log = std::make_shared<wren::MemoryLogger>();
    // Kept for the reset below, because the level outlives this test.
    const auto level = wren::AppLogger::level();
    wren::AppLogger::setLevel(wren::LogLevel::error);
    wren::AppLogger::installLogger(log);
    for (const auto& c : cases) wren::AppLogger::error(c.error, "load(_:)", 60);
    // Taken out before the checks, since a failing ASSERT leaves the test at once and would skip
    // this reset.
    wren::AppLogger::installLogger(nullptr);
    wren::AppLogger::setLevel(level);

    const auto entries = log->entries();
    // Has to stop the test on a wrong count: the loop below uses the entry's index to read cases.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].type, wren::MemoryLogger::EntryType::error);
        EXPECT_EQ(entries[i].text, cases[i].line);
    }
}

TEST(PngData, EncodesAnImageAndNothingForNoImage)
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(qRgba(1, 2, 3, 255));
    const auto data = pngData(pixel);
    ASSERT_TRUE(data.has_value());
    // The PNG signature holds no zero byte, so the comparison as a C string covers all eight
    // bytes.
    EXPECT_TRUE(data->startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(QImage::fromData(*data, "PNG").pixel(0, 0), qRgba(1, 2, 3, 255));
    EXPECT_EQ(pngData(QImage()), std::nullopt);
}

} // namespace
} // namespace corvane
