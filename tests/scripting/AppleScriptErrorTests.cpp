/*
 * Pins what a script sees of an AppleScriptError: its number and its text. One test walks a table
 * of cases and also goes back from each number to its case; the other gives an error a message of
 * its own and follows it through to errorDescription.
 */
#include "Corvane/scripting/AppleScriptError.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Error = AppleScriptError::Error;

TEST(AppleScriptErrorTest, EachCaseHasItsNumberAndTextAndIsMadeFromItsNumber)
{
    const struct {
        Error error;
        int number;
        const char* text;
    } cases[] = {
        {Error::invalid, 1, "Invalid command"},
        {Error::malformedSettings, 2, "Malformed settings string"},
        {Error::malformedGradientSettings, 3, "Malformed gradient in settings string"},
        {Error::notFound, 4, "Object not found"},
        {Error::unableToProcess, 5, "Unable to process"},
        {Error::operationNotPermitted, 6, "Operation not permitted"},
        {Error::notImplemented, 7, "Operation not implemented"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const AppleScriptError error{c.error};
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.text(), c.text);
        EXPECT_EQ(AppleScriptError::fromRaw(c.number), c.error);
    }
    // The table's numbers run from 1 to 7, so 0 and 8 are the nearest ones outside. A number
    // without a case gives no value instead of a neighbouring case.
    for (const int outside : {0, 8, -1, 1000}) EXPECT_EQ(AppleScriptError::fromRaw(outside), std::nullopt) << outside;
}

TEST(AppleScriptErrorTest, AMessageReplacesTheDefaultTextButNotTheNumber)
{
    const AppleScriptError error{Error::malformedGradientSettings, "stop 2 has no offset"};
    EXPECT_EQ(error.number(), 3);
    EXPECT_EQ(error.text(), "stop 2 has no offset");
    EXPECT_EQ(errorDescription(error), "stop 2 has no offset");
}

} // namespace
} // namespace corvane
