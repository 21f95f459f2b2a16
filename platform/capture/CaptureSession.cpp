/*
 * Keeps a graph of inputs, outputs and connections, and brings the set of started inputs in line
 * with it. A change to the lists is made under mutex_ and followed by applyChanges(), which
 * publishes a snapshot of the connections and starts or stops inputs by difference. Samples arrive
 * on the inputs' threads in route(), which reads that snapshot and hands them to outputs and
 * preview layers. Where both locks are held, runMutex_ is taken before mutex_; inputs are started
 * and stopped with only runMutex_ held.
 */
#include "platform/capture/CaptureSession.h"

#include "platform/capture/VideoPreviewLayer.h"

#include <algorithm>

namespace corvane {

// A snapshot that is replaced whole and not edited once published, so route() can walk it without
// a lock. The constructor publishes an empty one, so routes_ is not null even before the first
// change.
struct CaptureSession::Routes {
    std::vector<std::shared_ptr<CaptureConnection>> connections;
};

namespace {

template <class T>
bool contains(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
void erase(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    std::erase(list, item);
}

} // namespace

CaptureSession::CaptureSession() : routes_(std::make_shared<Routes>()) {}

// The handlers given to the inputs capture this, so they must all have stopped before the members
// go.
CaptureSession::~CaptureSession()
{
    stopRunning();
}

void CaptureSession::beginConfiguration()
{
    std::scoped_lock lock(mutex_);
    ++configurationDepth_;
}

void CaptureSession::commitConfiguration()
{
    {
        std::scoped_lock lock(mutex_);
        // Configurations nest: after two begins the first commit only lowers the depth from 2 to
        // 1, and the second applies the changes. A commit without a begin leaves the depth at 0
        // and still applies.
        if (configurationDepth_ > 0) --configurationDepth_;
        if (configurationDepth_ > 0) return;
    }
    applyChanges();
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureInput>& input) const
{
    std::scoped_lock lock(mutex_);
    return input && !contains(inputs_, input);
}

void CaptureSession::addInputWithNoConnections(const std::shared_ptr<CaptureInput>& input)
{
    {
        std::scoped_lock lock(mutex_);
        if (!input || contains(inputs_, input)) return;
        inputs_.push_back(input);
    }
    applyChanges();
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureInput>& input)
{
    {
        std::scoped_lock lock(mutex_);
        erase(inputs_, input);
        // The input's connections go with it, in the same locked step, so that no snapshot can
        // route from an input the session no longer has.
        std::erase_if(connections_, [&](const auto& connection) { return connection->input() == input; });
    }
    applyChanges();
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureDataOutput>& output) const
{
    std::scoped_lock lock(mutex_);
    return output && !contains(outputs_, output);
}

void CaptureSession::addOutputWithNoConnections(const std::shared_ptr<CaptureDataOutput>& output)
{
    {
        std::scoped_lock lock(mutex_);
        if (!output || contains(outputs_, output)) return;
        outputs_.push_back(output);
    }
    applyChanges();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureDataOutput>& output)
{
    {
        std::scoped_lock lock(mutex_);
        erase(outputs_, output);
        std::erase_if(connections_, [&](const auto& connection) { return connection->output() == output; });
    }
    applyChanges();
}

bool CaptureSession::canAddConnection(const std::shared_ptr<CaptureConnection>& connection) const
{
    std::scoped_lock lock(mutex_);
    if (!connection || contains(connections_, connection)) return false;
    if (!contains(inputs_, connection->input())) return false;
    // ports() is called with mutex_ held, so an input's ports() must not call back into the
    // session.
    const auto ports = connection->input()->ports();
    if (std::find(ports.begin(), ports.end(), connection->port()) == ports.end()) return false;
    if (connection->output()) return contains(outputs_, connection->output());
    // A connection with neither an output nor a layer is refused.
    return connection->previewLayer() != nullptr;
}

void CaptureSession::addConnection(const std::shared_ptr<CaptureConnection>& connection)
{
    if (!canAddConnection(connection)) return;
    {
        std::scoped_lock lock(mutex_);
        connections_.push_back(connection);
    }
    applyChanges();
}

void CaptureSession::removeConnection(const std::shared_ptr<CaptureConnection>& connection)
{
    {
        std::scoped_lock lock(mutex_);
        erase(connections_, connection);
    }
    applyChanges();
}

std::vector<std::shared_ptr<CaptureInput>> CaptureSession::inputs() const
{
    std::scoped_lock lock(mutex_);
    return inputs_;
}

std::vector<std::shared_ptr<CaptureDataOutput>> CaptureSession::outputs() const
{
    std::scoped_lock lock(mutex_);
    return outputs_;
}

std::vector<std::shared_ptr<CaptureConnection>> CaptureSession::connections() const
{
    std::scoped_lock lock(mutex_);
    return connections_;
}

bool CaptureSession::hasInput(const std::shared_ptr<CaptureInput>& input) const
{
    std::scoped_lock lock(mutex_);
    return contains(inputs_, input);
}

bool CaptureSession::hasOutput(const std::shared_ptr<CaptureDataOutput>& output) const
{
    std::scoped_lock lock(mutex_);
    return contains(outputs_, output);
}

bool CaptureSession::hasConnection(const std::shared_ptr<CaptureConnection>& connection) const
{
    std::scoped_lock lock(mutex_);
    return contains(connections_, connection);
}

void CaptureSession::setRuntimeErrorHandler(RuntimeErrorHandler handler)
{
    std::scoped_lock lock(mutex_);
    runtimeErrorHandler_ = std::move(handler);
}

void CaptureSession::startRunning()
{
    {
        std::scoped_lock lock(mutex_);
        // Inside an open configuration this only records the wish: applyChanges() returns early
        // and the inputs start at the outermost commit.
        running_ = true;
    }
    applyChanges();
}

void CaptureSession::stopRunning()
{
    // Waits for a change in progress, so an input that applyChanges() is just starting is already
    // in started_ and gets stopped too. Unlike starting, stopping does not wait for an open
    // configuration to be committed.
    std::scoped_lock run(runMutex_);
    std::vector<std::shared_ptr<CaptureInput>> started;
    {
        std::scoped_lock lock(mutex_);
        running_ = false;
        started.swap(started_);
    }
    // Outside the lock: a stopping input may be delivering a sample that reads the routes.
    for (const auto& input : started) input->stop();
}

bool CaptureSession::isRunning() const
{
    std::scoped_lock lock(mutex_);
    return running_;
}

// Publishes the connections as the routes of the inputs' samples and, while running, starts the
// inputs that gained a connection and stops those that lost their last one.
void CaptureSession::applyChanges()
{
    // Held to the end, so that two changes cannot both start the same input. The input threads
    // must not wait for this lock, since stop() may be waiting for them.
    std::scoped_lock run(runMutex_);
    std::vector<std::shared_ptr<CaptureInput>> toStart, toStop;
    RuntimeErrorHandler onError;
    {
        std::scoped_lock lock(mutex_);
        if (configurationDepth_ > 0) return;
        auto routes = std::make_shared<Routes>();
        routes->connections = connections_;
        routes_ = std::move(routes);
        // The inputs that should be running, each once however many connections it has. With A
        // started, and connections A to an output, A to a layer and B to an output, wanted is A
        // and B: A runs on undisturbed and B is started. When the session is not running, wanted
        // stays empty and everything started is stopped.
        std::vector<std::shared_ptr<CaptureInput>> wanted;
        if (running_) {
            for (const auto& connection : connections_)
                if (!contains(wanted, connection->input())) wanted.push_back(connection->input());
        }
        for (const auto& input : started_)
            if (!contains(wanted, input)) toStop.push_back(input);
        for (const auto& input : wanted)
            if (!contains(started_, input)) toStart.push_back(input);
        onError = runtimeErrorHandler_;
    }
    for (const auto& input : toStop) {
        input->stop();
        std::scoped_lock lock(mutex_);
        erase(started_, input);
    }
    for (const auto& input : toStart) {
        // A raw pointer, so that the handler an input may store does not own that same input and
        // keep it alive.
        const CaptureInput* source = input.get();
        auto started = input->start([this, source](SampleBuffer sample) { route(*source, sample); });
        if (!started) {
            // The handler runs on the thread that made the change, with runMutex_ held, so it must
            // not start, stop or reconfigure the session. The failed input stays out of started_,
            // so the next applied change tries it again while the others run on.
            if (onError) onError(input->uniqueID(), started.error());
            continue;
        }
        std::scoped_lock lock(mutex_);
        started_.push_back(input);
    }
}

void CaptureSession::route(const CaptureInput& input, const SampleBuffer& sample) const
{
    // The copied pointer keeps the connections alive for the whole loop, even if a change
    // publishes new routes meanwhile. mutex_ is released before delivery, so a consumer does not
    // hold up the session's other methods through it.
    std::shared_ptr<const Routes> routes;
    {
        std::scoped_lock lock(mutex_);
        routes = routes_;
    }
    for (const auto& connection : routes->connections) {
        if (connection->input().get() != &input || connection->port() != sample.mediaType || !connection->isEnabled())
            continue;
        if (connection->output()) connection->output()->deliver(sample);
        if (connection->previewLayer()) connection->previewLayer()->enqueue(sample);
    }
}

} // namespace corvane
