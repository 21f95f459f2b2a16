#pragma once

#include <filesystem>
#include <optional>

namespace corvane {

// A new temporary file path in a folder of its own. Unless it is kept, the file and its folder are
// removed when the value goes away, so that failed and cancelled exports leave nothing behind.
class TemporaryOutputFile {
public:
    // None when no temporary folder can be made.
    static std::optional<TemporaryOutputFile> make();

    TemporaryOutputFile(TemporaryOutputFile&& other) noexcept;
    TemporaryOutputFile& operator=(TemporaryOutputFile&& other) noexcept;
    TemporaryOutputFile(const TemporaryOutputFile&) = delete;
    TemporaryOutputFile& operator=(const TemporaryOutputFile&) = delete;
    ~TemporaryOutputFile();

    const std::filesystem::path& path() const { return path_; }
    bool isKept() const { return kept_; }
    // The file is the caller's from now on.
    void keep() { kept_ = true; }
    // Removes the file and its folder now.
    void discard();

private:
    explicit TemporaryOutputFile(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
    bool kept_ = false;
};

} // namespace corvane
