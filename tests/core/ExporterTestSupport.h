#pragma once

// A private temporary folder (TMPDIR) for the exporter tests, so that what the exporters leave
// behind can be seen, and a disk that fills up.

#include "tests/commons/CommonsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace corvane::testing {

class TemporaryFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("TMPDIR")) savedTmpdir_ = old;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-'); // parameterised tests are named "Test/Case"
        folder_ = std::filesystem::temp_directory_path() / ("corvane-exporter-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ::setenv("TMPDIR", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        if (savedTmpdir_) ::setenv("TMPDIR", savedTmpdir_->c_str(), 1);
        else ::unsetenv("TMPDIR");
        std::filesystem::remove_all(folder_);
    }

    // The number of items left in the temporary folder.
    std::size_t leftovers() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) ++count;
        return count;
    }

    std::filesystem::path folder_;
    std::optional<std::string> savedTmpdir_;
};

using FileSizeLimit = wren::test::FileSizeLimit;

} // namespace corvane::testing
