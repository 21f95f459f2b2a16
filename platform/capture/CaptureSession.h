#pragma once

#include "platform/capture/CaptureConnection.h"
#include "platform/capture/CaptureDataOutput.h"
#include "platform/capture/CaptureInput.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane {

// A set of inputs, outputs and the connections between them. While the session runs, every
// input that has a connection delivers its samples, and each sample goes to the outputs and
// preview layers of the enabled connections of its port. Changes made between
// beginConfiguration() and commitConfiguration() take effect together at the commit; outside
// a configuration each change takes effect at once. Inputs and outputs are added without
// connections: the only routes are the connections added explicitly.
class CaptureSession {
public:
    // Told when a running input cannot start: the input's unique id and why.
    using RuntimeErrorHandler = std::function<void(const std::string& inputID, CaptureInputError error)>;

    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    void beginConfiguration();
    void commitConfiguration();

    bool canAddInput(const std::shared_ptr<CaptureInput>& input) const;
    void addInputWithNoConnections(const std::shared_ptr<CaptureInput>& input);
    void removeInput(const std::shared_ptr<CaptureInput>& input);
    bool canAddOutput(const std::shared_ptr<CaptureDataOutput>& output) const;
    void addOutputWithNoConnections(const std::shared_ptr<CaptureDataOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureDataOutput>& output);
    // A connection can be added when it is not in the session yet, its input is, its port is
    // one of the input's ports, and its data output (if it has one) is in the session.
    bool canAddConnection(const std::shared_ptr<CaptureConnection>& connection) const;
    void addConnection(const std::shared_ptr<CaptureConnection>& connection);
    void removeConnection(const std::shared_ptr<CaptureConnection>& connection);

    std::vector<std::shared_ptr<CaptureInput>> inputs() const;
    std::vector<std::shared_ptr<CaptureDataOutput>> outputs() const;
    std::vector<std::shared_ptr<CaptureConnection>> connections() const;
    bool hasInput(const std::shared_ptr<CaptureInput>& input) const;
    bool hasOutput(const std::shared_ptr<CaptureDataOutput>& output) const;
    bool hasConnection(const std::shared_ptr<CaptureConnection>& connection) const;

    void setRuntimeErrorHandler(RuntimeErrorHandler handler);
    void startRunning();
    // Returns once no input delivers any more.
    void stopRunning();
    bool isRunning() const;

private:
    struct Routes;
    void applyChanges();
    void route(const CaptureInput& input, const SampleBuffer& sample) const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<CaptureInput>> inputs_;
    std::vector<std::shared_ptr<CaptureDataOutput>> outputs_;
    std::vector<std::shared_ptr<CaptureConnection>> connections_;
    std::shared_ptr<const Routes> routes_;
    std::vector<std::shared_ptr<CaptureInput>> started_;
    RuntimeErrorHandler runtimeErrorHandler_;
    int configurationDepth_ = 0;
    bool running_ = false;
    // Serialises start, stop and the changes that start and stop inputs.
    std::mutex runMutex_;
};

} // namespace corvane
