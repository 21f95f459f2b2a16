#include "Corvane/scripting/ScriptingBusService.h"

#include "Corvane/scripting/BusReadThrottle.h"
#include "Corvane/scripting/BusScriptArguments.h"
#include "Corvane/scripting/ScriptedObjectsBusTree.h"
#include "Corvane/scripting/ScriptingApplicationAdaptor.h"
#include "Corvane/scripting/ScriptingRootProperties.h"


namespace corvane {

std::string errorDescription(ScriptingBusError error)
{
    switch (error) {
    case ScriptingBusError::notConnected: return "Scripting is not available: there is no session bus.";
    case ScriptingBusError::pathTaken: return "Scripting is not available: its object paths are taken.";
    }
    return "Unknown scripting bus error.";
}

std::optional<std::string> errorFailureReason(ScriptingBusError error)
{
    switch (error) {
    case ScriptingBusError::notConnected: return "The application could not connect to the session bus.";
    case ScriptingBusError::pathTaken:
        return "Another object of the application is registered under /com/wrenfold/Corvane/Snapshot or /Settings.";
    }
    return std::nullopt;
}

ScriptingBusService::ScriptingBusService(ScriptingBackend& backend, QDBusConnection connection)
    : backend_(backend), connection_(std::move(connection)),
      snapshots_(std::make_unique<ScriptedObjectsBusTree>(ScriptObjectKind::snapshot, backend)),
      settings_(std::make_unique<ScriptedObjectsBusTree>(ScriptObjectKind::settings, backend))
{
    intake_.setObjectName(QStringLiteral("Scripting intake"));
    intakeContext_->moveToThread(&intake_);
    intake_.start();
}

ScriptingBusService::~ScriptingBusService()
{
    withdraw();
    // Work taken in and not done yet is dropped: its callers are answered "Unable to process".
    intake_.quit();
    intake_.wait();
}

void ScriptingBusService::takeIn(std::function<void()> work)
{
    QMetaObject::invokeMethod(intakeContext_.get(), std::move(work), Qt::QueuedConnection);
}

std::expected<void, ScriptingBusError> ScriptingBusService::publish(QObject& applicationObject)
{
    if (!connection_.isConnected()) return std::unexpected(ScriptingBusError::notConnected);
    if (published_) return {};
    // Any caller may send a message of any size: none may stop the connection reading.
    liftBusReadThrottle(connection_);
    for (ScriptedObjectsBusTree* tree : {snapshots_.get(), settings_.get()}) {
        if (connection_.registerVirtualObject(tree->basePath(), tree, QDBusConnection::SubPath)) continue;
        withdraw();
        return std::unexpected(ScriptingBusError::pathTaken);
    }
    // QtDBus hands a virtual object its messages on the object's thread.
    for (ScriptedObjectsBusTree* tree : {snapshots_.get(), settings_.get()}) tree->moveToThread(&intake_);
    registerUnreadBusArguments();
    adaptor_ = new ScriptingApplicationAdaptor(&applicationObject, backend_, connection_,
                                               [this](std::function<void()> work) { takeIn(std::move(work)); });
    // Once, with the adaptor: it answers for the object's other interfaces too.
    new ScriptingRootProperties(&applicationObject, *adaptor_, connection_);
    published_ = true;
    return {};
}

void ScriptingBusService::withdraw()
{
    // Only what this service registered: an object that another part put there stays.
    for (ScriptedObjectsBusTree* tree : {snapshots_.get(), settings_.get()})
        if (connection_.objectRegisteredAt(tree->basePath()) == tree) connection_.unregisterObject(tree->basePath());
    if (adaptor_) adaptor_->detach();
    published_ = false;
}

} // namespace corvane
