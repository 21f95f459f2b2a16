#pragma once

#include <memory>
#include <vector>

namespace corvane {

class CRVDocument;
class CRVSettings;

// The process-wide store of what scripts have made: scripted snapshots and scripted settings
// objects, in element order. They live only here and are lost when the application quits. The
// store has no current document of its own; the scripting service fills the lists.
class ScriptManager {
public:
    // Made on first use, never released. The application makes it while it starts, so that the
    // store exists before the first script command arrives.
    static ScriptManager& shared();

    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    std::vector<std::shared_ptr<CRVDocument>>& documents() { return documents_; }
    const std::vector<std::shared_ptr<CRVDocument>>& documents() const { return documents_; }
    std::vector<std::shared_ptr<CRVSettings>>& settings() { return settings_; }
    const std::vector<std::shared_ptr<CRVSettings>>& settings() const { return settings_; }

private:
    ScriptManager() = default;

    std::vector<std::shared_ptr<CRVDocument>> documents_;
    std::vector<std::shared_ptr<CRVSettings>> settings_;
};

} // namespace corvane
