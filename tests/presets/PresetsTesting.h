#pragma once

#include "Corvane/services/NotificationsObserver.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::testing {

// The application's presets folder, emptied.
inline std::filesystem::path emptyPresetsFolder()
{
    const auto folder = TemporaryXdgHomes::dataHome() / "com.wrenfold.Corvane" / "SnapshotSettings";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Ends the listings other tests started and delivers their results, so that what is counted next
// comes from the test alone.
inline void settleListings()
{
    corvane::waitForWorkPools(std::chrono::minutes(5));
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// The notifications of one name posted while it lives, and whether each came on the main thread.
class PostedNotifications {
public:
    explicit PostedNotifications(std::string name)
    {
        observer_.observe(std::move(name), [this](const wren::Notification&) {
            onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        });
    }
    std::size_t count() const { return onMainThread.size(); }
    // Runs events until one more than `seen` has come; a listing of thousands of presets in a
    // slow build may want longer than the default wait.
    bool waitForMoreThan(std::size_t seen, int timeoutMs = 5000)
    {
        return waitFor([&] { return count() > seen; }, timeoutMs);
    }

    std::vector<bool> onMainThread;

private:
    NotificationsObserver observer_;
};

} // namespace corvane::testing
