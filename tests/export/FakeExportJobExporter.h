#pragma once

#include "CorvaneCore/composition/ExportJobExporter.h"
#include "commons/files/FileUtils.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace corvane::testing {

// An exporter that starts at once and reports only when the test says so, from a thread of its
// own as the core's exporter may; the test sets the progress it shows.
class FakeExportJobExporter final : public ExportJobExporter {
public:
    const std::string& id() const override { return id_; }
    float progress() const override { return fraction.load(); }

    void exportTo(const std::filesystem::path& destination, CompletionHandler completion) override
    {
        const std::lock_guard lock(mutex_);
        destination_ = destination;
        completion_ = std::move(completion);
        started = true;
    }
    void cancelExport() override { ++cancels; }

    // Reports the outcome from another thread, and waits for that thread.
    void report(std::optional<SnapshotExportFailure> failure)
    {
        CompletionHandler completion;
        {
            const std::lock_guard lock(mutex_);
            completion = completion_;
        }
        std::thread([&] { completion(*this, failure); }).join();
    }

    std::filesystem::path destination() const
    {
        const std::lock_guard lock(mutex_);
        return destination_;
    }

    std::atomic<float> fraction = 0;
    std::atomic<int> cancels = 0;
    std::atomic<bool> started = false;

private:
    const std::string id_ = wren::FileUtils::uuidString();
    mutable std::mutex mutex_;
    std::filesystem::path destination_;
    CompletionHandler completion_;
};

} // namespace corvane::testing
