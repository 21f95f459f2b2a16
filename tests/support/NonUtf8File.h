#pragma once

#include <filesystem>
#include <system_error>
#include <utility>

namespace corvane::testing {

// A file whose name is not UTF-8, removed when the object goes. Qt reads names as UTF-8, so a
// QTemporaryDir cannot remove such a file, and its folder would stay behind.
struct NonUtf8File {
    std::filesystem::path path;

    explicit NonUtf8File(std::filesystem::path file) : path(std::move(file)) {}
    NonUtf8File(const NonUtf8File&) = delete;
    NonUtf8File& operator=(const NonUtf8File&) = delete;
    ~NonUtf8File()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

} // namespace corvane::testing
