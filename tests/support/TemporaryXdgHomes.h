#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvane::testing {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME at fresh folders before the first test of the program
// runs, so that the standard defaults store and the application folders (looked up from them)
// never touch the user's own. Included by every test file that reaches them; registered once.
class TemporaryXdgHomes : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A death test's child runs the program again, and dies without tearing down: it keeps
        // the folders that its parent made and handed on in the environment.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty() && std::getenv("XDG_CONFIG_HOME")) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-xdg-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "config");
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "cache");
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    }
    void TearDown() override
    {
        if (root_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    static std::filesystem::path configHome() { return std::getenv("XDG_CONFIG_HOME"); }
    static std::filesystem::path dataHome() { return std::getenv("XDG_DATA_HOME"); }
    static std::filesystem::path cacheHome() { return std::getenv("XDG_CACHE_HOME"); }

private:
    std::filesystem::path root_;
};

inline const ::testing::Environment* const temporaryXdgHomes =
    ::testing::AddGlobalTestEnvironment(new TemporaryXdgHomes);

} // namespace corvane::testing
