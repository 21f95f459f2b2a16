// In the application's test programs nobody answers a modal box, so an error presented by the code
// under test would stop the whole program (an autosave of a document that has no file, say, when
// a slow run keeps it shown past the save delay). Here such an error goes to the test's output.
// Tests that look at what is presented install their own shower (PresentedErrors); the tests of
// the box itself put the box back.
#include "Corvane/services/ErrorPresenter.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace corvane::testing {
namespace {

class UnattendedErrors : public ::testing::Environment {
public:
    void SetUp() override
    {
        setErrorShower([](const PresentableError& error) {
            std::fprintf(stderr, "presented while nobody watched: %s %s\n", error.description.c_str(),
                         error.failureReason.value_or("").c_str());
        });
    }
};

[[maybe_unused]] const ::testing::Environment* const unattendedErrors =
    ::testing::AddGlobalTestEnvironment(new UnattendedErrors);

} // namespace
} // namespace corvane::testing
