#pragma once

#include "Corvane/scripting/ScriptingBusNames.h"

#include <QDBusConnection>
#include <QPointer>
#include <QThread>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

class ScriptingApplicationAdaptor;
class ScriptingBackend;
class ScriptedObjectsBusTree;

// Why scripting could not be offered on the bus.
enum class ScriptingBusError {
    notConnected, // there is no session bus
    pathTaken,    // something else serves the snapshots' or settings' paths
};

std::string errorDescription(ScriptingBusError error);
std::optional<std::string> errorFailureReason(ScriptingBusError error);

// Scripting on the session bus: the interface com.wrenfold.Corvane.Scripting on the application's
// object at /com/wrenfold/Corvane, and the scripted snapshots and settings objects below it, all
// answering from the backend on the GUI thread. Long commands answer later (the backend's
// completions), so one slow snap or export holds up only its own caller. The calls are answered
// in order, in turns with the window's events (AnswerHome), so that a burst of thousands of small
// calls holds the window no longer than one turn; the application's properties are among them
// (ScriptingRootProperties).
// What callers send is taken in on a thread of the service's own (its intake): there the named
// arguments are read and every text is checked against its limit before the GUI thread holds any
// of it, so that a message of any size or number of names holds the GUI thread no longer than a
// small one. (The bus connection's own thread, shared by every connection of the process, still
// reads and checks each message whole first: that is QtDBus's and libdbus's.)
// The backend must outlive the service. When the service goes it withdraws the scripted objects'
// paths, and the interface, which stays with the application's object, answers "Unable to process".
class ScriptingBusService {
public:
    ScriptingBusService(ScriptingBackend& backend, QDBusConnection connection);
    ~ScriptingBusService();
    ScriptingBusService(const ScriptingBusService&) = delete;
    ScriptingBusService& operator=(const ScriptingBusService&) = delete;

    // `applicationObject` is the object that the program serves at the root path (with its
    // adaptors exported); the scripting interface joins it there. Once.
    std::expected<void, ScriptingBusError> publish(QObject& applicationObject);

private:
    void withdraw();
    // Runs the work on the intake thread.
    void takeIn(std::function<void()> work);

    ScriptingBackend& backend_;
    QDBusConnection connection_;
    QThread intake_;
    // Lives on the intake thread: what work is queued to.
    std::unique_ptr<QObject> intakeContext_ = std::make_unique<QObject>();
    std::unique_ptr<ScriptedObjectsBusTree> snapshots_;
    std::unique_ptr<ScriptedObjectsBusTree> settings_;
    QPointer<ScriptingApplicationAdaptor> adaptor_;
    bool published_ = false;
};

} // namespace corvane
