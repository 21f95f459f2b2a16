/*
 * Puts a memory logger in the application logger's place for the lifetime of an object and lets a
 * test search what was written meanwhile. The logger and its level are shared by the whole
 * program, so lifetimes that overlap disturb each other: the first to end takes out the logger of
 * the one still living.
 */
#pragma once

#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::testing {

// The entries written while it lives, at the logger's level or at the one given.
class CapturedLog {
public:
    // The old level is read in the initializer list, before the body may change it; the destructor
    // puts it back even when no level was given.
    explicit CapturedLog(std::optional<wren::LogLevel> level = std::nullopt) : savedLevel_(wren::AppLogger::level())
    {
        if (level) wren::AppLogger::setLevel(*level);
        wren::AppLogger::installLogger(log_);
    }
    ~CapturedLog()
    {
        wren::AppLogger::installLogger(nullptr);
        wren::AppLogger::setLevel(savedLevel_);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Texts of one type only, in the order the memory logger lists them.
    std::vector<std::string> entries(wren::MemoryLogger::EntryType type) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : log_->entries())
            if (entry.type == type) texts.push_back(entry.text);
        return texts;
    }
    std::vector<std::string> errors() const { return entries(wren::MemoryLogger::EntryType::error); }
    std::vector<std::string> infos() const { return entries(wren::MemoryLogger::EntryType::info); }
    std::vector<std::string> debugs() const { return entries(wren::MemoryLogger::EntryType::debug); }

    // Whether an entry of any level holds the text.
    bool contains(std::string_view text) const
    {
        // An empty text is found in any entry, so it only tells whether something was logged.
        const auto all = log_->entries();
        return std::any_of(all.begin(), all.end(),
                           [&](const auto& entry) { return entry.text.find(text) != std::string::npos; });
    }
    bool containsError(std::string_view text) const
    {
        const auto all = errors();
        return std::any_of(all.begin(), all.end(), [&](const auto& entry) { return entry.find(text) != std::string::npos; });
    }

private:
    wren::LogLevel savedLevel_;
    std::shared_ptr<wren::MemoryLogger> log_ = std::make_shared<wren::MemoryLogger>();
};

} // namespace corvane::testing
