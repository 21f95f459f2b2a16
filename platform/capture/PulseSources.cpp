/*
 * Asks the sound server for its sources and its default source over a connection made for this one
 * call. Both requests go out together, their callbacks fill one Query on the caller's stack, and
 * the caller waits until both have reported.
 */
#include "platform/capture/PulseSources.h"

#include "platform/media/PulseContext.h"

#include <pulse/introspect.h>

namespace corvane {
namespace {

struct Query {
    PulseContext* pulse;
    PulseSources sources;
    bool haveServer = false;
    bool haveSources = false;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* query = static_cast<Query*>(userdata);
    if (info && info->default_source_name) query->sources.defaultSourceName = info->default_source_name;
    // Set even when no info came, so that a failed request ends the wait too.
    query->haveServer = true;
    query->pulse->signal();
}

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* query = static_cast<Query*>(userdata);
    // Zero comes with each source, a positive value after the last one and a negative one on
    // failure; both of the latter end the list.
    if (eol != 0) {
        query->haveSources = true;
        query->pulse->signal();
        return;
    }
    if (!info || !info->name) return;
    const std::string name = info->name;
    query->sources.microphones.push_back({.uniqueID = name,
                                          .localizedName = info->description ? info->description : name,
                                          .mediaTypes = {MediaType::audio},
                                          .devicePath = {},
                                          .sourceName = name});
}

} // namespace

PulseSources listPulseSources(std::chrono::milliseconds timeout)
{
    auto pulse = PulseContext::connect(timeout);
    if (!pulse) return {};
    Query query{pulse.get(), {}};
    bool complete = false;
    {
        PulseContext::Lock lock(*pulse);
        pa_operation* server = pa_context_get_server_info(pulse->context(), &onServerInfo, &query);
        pa_operation* sources = pa_context_get_source_info_list(pulse->context(), &onSourceInfo, &query);
        // Connecting and waiting each get the full timeout, so a call given 2000 ms can take about
        // 4000 ms.
        complete = pulse->waitUntil([&query] { return query.haveServer && query.haveSources; }, timeout);
        // Cancelled so that a late answer cannot reach the query once it is gone.
        for (auto* operation : {server, sources}) {
            if (!operation) continue;
            pa_operation_cancel(operation);
            pa_operation_unref(operation);
        }
    }
    // A partial answer is dropped whole.
    if (!complete) return {};
    return std::move(query.sources);
}

bool hasPulseSources(std::chrono::milliseconds timeout)
{
    return !listPulseSources(timeout).microphones.empty();
}

} // namespace corvane
