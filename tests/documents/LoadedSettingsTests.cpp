#include "Corvane/documents/LoadedSettings.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// What a document that opened without some of its settings tells the user, in plain words.
TEST(LoadedSettingsTest, TheNoticeSaysWhatWasLeftOut)
{
    const struct Case {
        const char* name;
        SettingsLeftOut leftOut;
        const char* reason; // none: nothing is told
    } cases[] = {
        {"nothing", {}, nullptr},
        {"one of each", {1, 1, 1, {}},
         "1 annotation holds a number that is not finite. 1 annotation has a text longer than 16384 characters. "
         "1 overlay shape holds a number that is not finite. The rest of the document opened as it was saved."},
        {"several annotations", {3, 0, 0, {}},
         "3 annotations hold numbers that are not finite. The rest of the document opened as it was saved."},
        {"long texts and shapes", {0, 2, 4, {}},
         "2 annotations have a text longer than 16384 characters. 4 overlay shapes hold numbers that are not finite. "
         "The rest of the document opened as it was saved."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto notice = leftOutNotice(each.leftOut);
        if (!each.reason) {
            EXPECT_FALSE(notice);
            continue;
        }
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->description, "Some of this document could not be opened and was left out.");
        EXPECT_EQ(notice->failureReason, each.reason);
        EXPECT_FALSE(notice->userCancellation);
    }
}

} // namespace
} // namespace corvane
