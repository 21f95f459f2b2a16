/*
 * Stores log entries in a vector instead of writing them out. The three overrides pass their text
 * to one append, which tags it with its type, and both readers and writers take the same mutex, so
 * that one thread may log while another reads or clears.
 */
#pragma once

#include "commons/logging/Logger.h"

#include <mutex>
#include <string>
#include <vector>

namespace wren {

// Keeps every entry in memory so that a test, or an embedding program, can read them back.
class MemoryLogger final : public Logger {
public:
    enum class EntryType { debug, info, error };
    struct Entry {
        EntryType type;
        std::string text;
        // Lets a test compare an entry, or a whole vector of them, with the expected type and
        // text.
        bool operator==(const Entry&) const = default;
    };

    void debug(std::string_view message) override { append(EntryType::debug, message); }
    void info(std::string_view message) override { append(EntryType::info, message); }
    void error(std::string_view message) override { append(EntryType::error, message); }

    // Returns a copy made under the lock, which later entries and clear() leave untouched.
    std::vector<Entry> entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    void append(EntryType type, std::string_view message)
    {
        std::lock_guard lock(mutex_);
        // The view may not outlive the call, so the text is copied.
        entries_.push_back({type, std::string(message)});
    }

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

} // namespace wren
