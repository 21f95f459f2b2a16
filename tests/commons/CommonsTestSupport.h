/*
 * Helpers shared by the tests: objects that change something for their lifetime and undo it in the
 * destructor, and small functions for reading and writing files. The file size limit, environment
 * variables and logger belong to the whole process, so these objects affect every thread and must
 * end in reverse order of creation. Environment settings can be nested, but the end of an inner
 * LogCapture removes the outer one's sink as well.
 */
#pragma once

#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace wren::test {

// While it lives, files the process writes cannot grow past `bytes`: writes beyond fail as on a
// full disk (instead of stopping the process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails
        // with EFBIG, which compares equal to std::errc::file_too_large.
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. An ordinary process cannot raise its hard limit again,
        // so lowering that too would make the change permanent.
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Lifts the limit before restoring the signal, so there is no moment in which an oversized
    // write could end the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// A private folder under the base folder, removed with everything in it at the end of the test.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::filesystem::path& base = "/tmp")
    {
        std::string pattern = (base / "wren-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, hence the writable buffer, and creates the
        // folder for its owner only. ADD_FAILURE is used because the ASSERT macros return from the
        // function, which a constructor does not allow.
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        // The overload with an error code keeps the destructor from throwing when something cannot
        // be removed.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

// Sets (or, given no value, unsets) an environment variable for the lifetime of the object.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
    {
        // The old value is copied at once, since the pointer from getenv may not survive the
        // setenv below. An empty old_ means that the variable was unset, which differs from being
        // set to an empty text.
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value) ::setenv(name_.c_str(), value->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ~ScopedEnvironmentVariable()
    {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Collects every log entry at level all; the default back end and level come back afterwards.
class LogCapture {
public:
    LogCapture() : savedLevel_(AppLogger::level())
    {
        AppLogger::installLogger(sink_);
        AppLogger::setLevel(LogLevel::all);
    }
    ~LogCapture()
    {
        AppLogger::setLevel(savedLevel_);
        AppLogger::installLogger(nullptr);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns the texts of error entries alone, in order of arrival; info and debug entries show
    // only in count().
    std::vector<std::string> errors() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : sink_->entries())
            if (entry.type == MemoryLogger::EntryType::error) texts.push_back(entry.text);
        return texts;
    }
    size_t count() const { return sink_->entries().size(); }

private:
    std::shared_ptr<MemoryLogger> sink_ = std::make_shared<MemoryLogger>();
    LogLevel savedLevel_;
};

inline void writeFile(const std::filesystem::path& path, const std::string& contents)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read or run right after.
    std::ofstream(path, std::ios::binary) << contents;
}

// A file that cannot be opened gives an empty text, so a comparison with "" does not tell a
// missing file from an empty one.
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeExecutable(const std::filesystem::path& path, const std::string& script)
{
    writeFile(path, script);
    // Replaces the permissions altogether, giving 0750: all for the owner, read and execute for
    // the group.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

// Lists one level only, hidden entries included, in no fixed order; sort the result before
// comparing names.
inline std::vector<std::filesystem::path> folderContents(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
}

} // namespace wren::test
