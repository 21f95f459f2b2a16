#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace corvane::testing {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME at fresh folders before the first test of the program
// runs, so that the standard defaults store and the application folders (looked up from them)
// never touch the user's own, and removes them when the program ends. Included by every test file
// that reaches them; registered once.
class TemporaryXdgHomes : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A child run of the test program (a death test's, or one that a test starts) makes its
        // folders inside its parent's, which the parent removes: a child that dies or is ended
        // leaves nothing behind.
        const char* parent = std::getenv("CORVANE_TEST_XDG_ROOT");
        const std::filesystem::path base =
            parent && std::filesystem::is_directory(parent) ? std::filesystem::path(parent) : std::filesystem::temp_directory_path();
        std::string pattern = (base / "corvane-xdg-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "config");
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "cache");
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        ::setenv("CORVANE_TEST_XDG_ROOT", root_.c_str(), 1);
        // Sound clients of the test program (the player, pactl) keep their runtime files here: with
        // no runtime folder of a session, each would make one of its own in /tmp and leave it.
        ::setenv("PULSE_RUNTIME_PATH", (root_ / "pulse").c_str(), 1);
    }
    void TearDown() override
    {
        // A saving thread that has not finished may still add a file while the folder goes.
        std::error_code ignored;
        for (int attempt = 0; attempt < 3 && std::filesystem::exists(root_, ignored); ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::filesystem::remove_all(root_, ignored);
        }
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
