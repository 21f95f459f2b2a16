/*
 * Checks that the ContentType cases survive the trip through their raw text, and that matching is
 * exact: other case or a trailing space gives no type.
 */
#include "Corvane/documents/ContentType.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ContentTypeTest, RawValuesRoundTripAndOtherTextsAreNoCase)
{
    for (ContentType type : {ContentType::none, ContentType::text, ContentType::image, ContentType::video})
        EXPECT_EQ(contentType(rawValue(type)), type);
    EXPECT_EQ(rawValue(ContentType::video), "video");
    for (std::string_view other : {"", "Text", "movie", "text "})
        EXPECT_EQ(contentType(other), std::nullopt) << other;
}

} // namespace
} // namespace corvane
