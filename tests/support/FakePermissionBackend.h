/*
 * Answers permission questions from a map the test fills, and keeps each call in a list in the
 * order it came. Nothing is announced when the map changes; the new status shows at the next read.
 */
#pragma once

// A desktop whose permissions the test sets; it counts what it is asked.

#include "Corvane/recording/PermissionManager.h"

#include <map>
#include <memory>
#include <vector>

namespace corvane::testing {

class FakePermissionBackend : public PermissionBackend {
public:
    std::map<Permission, AuthorizationStatus> statuses;
    std::vector<Permission> read;
    std::vector<Permission> requested;
    std::vector<Permission> settingsOpened;

    AuthorizationStatus status(Permission permission) override
    {
        read.push_back(permission);
        const auto found = statuses.find(permission);
        return found == statuses.end() ? AuthorizationStatus::notDetermined : found->second;
    }
    void requestAccess(Permission permission, std::function<void(bool)> completion) override
    {
        // The completion runs before this returns. The status call also adds an entry to the read
        // list, and a permission never set counts as not determined, so it answers false.
        requested.push_back(permission);
        completion(status(permission) == AuthorizationStatus::authorized);
    }
    void openSystemSettings(Permission permission) override { settingsOpened.push_back(permission); }

    void grant(Permission permission, bool granted = true)
    {
        statuses[permission] = granted ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    }
};

} // namespace corvane::testing
