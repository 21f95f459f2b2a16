#pragma once

// The scripting service as the benchmarks call it: on a thread of its own, as the application's
// GUI thread would answer, over a private session bus, with a QtDBus client on the calling thread
// that blocks on each call. What answers behind the service is the benchmark's choice: the
// application's object model (ApplicationScriptingModel) or a stand-in.

#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/scripting/ModelScriptingBackend.h"
#include "Corvane/scripting/ScriptManager.h"
#include "Corvane/scripting/ScriptingBusNames.h"
#include "Corvane/scripting/ScriptingBusService.h"
#include "tests/support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace corvane::bench {

inline constexpr const char* scriptingBusName = "com.wrenfold.Corvane";

// The application's scripting object model: its store and the backend over it, with a documents
// manager of an empty folder of its own, through which a deleted snapshot goes. No main window,
// user presets or screens: commands that need them are not called.
class ApplicationScriptingModel {
public:
    ApplicationScriptingModel()
        : documents_(DocumentsManagerServices{
              .documentsFolder = [this]() -> std::expected<std::filesystem::path, AppFolderError> {
                  return folder_.path().toStdString();
              },
              .creationDate = packageCreationDate})
        , backend_(store_, services(documents_), nullptr)
    {
    }

    ScriptManager& store() { return store_; }
    ScriptingBackend& backend() { return backend_; }

private:
    static ScriptingServices services(DocumentsManager& documents)
    {
        ScriptingServices services;
        services.documents = [&documents]() -> DocumentsManager& { return documents; };
        return services;
    }

    QTemporaryDir folder_; // before the manager, which lists it as it is made
    DocumentsManager documents_;
    ScriptManager store_;
    ModelScriptingBackend backend_;
};

// The service over a `Model` (anything with `ScriptingBackend& backend()`), both made, used and
// destroyed on the service's thread.
template <typename Model>
class ScriptingServiceThread {
public:
    ScriptingServiceThread()
    {
        if (!bus_.ready()) return;
        thread_.start();
        context_.moveToThread(&thread_);
        onServiceThread([this] { serve(); });
        client_ = bus_.connect();
    }
    ~ScriptingServiceThread()
    {
        if (!thread_.isRunning()) return;
        onServiceThread([this] {
            service_.reset();
            root_.reset();
            model_.reset();
        });
        thread_.quit();
        thread_.wait();
    }
    ScriptingServiceThread(const ScriptingServiceThread&) = delete;
    ScriptingServiceThread& operator=(const ScriptingServiceThread&) = delete;

    bool ready() const { return served_; }

    // Runs `work` on the service's thread and returns when it is done: the model is touched there
    // only.
    void onServiceThread(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }
    Model& model() { return *model_; }

    // One blocking round trip; its answer (an error reply when it failed).
    QDBusMessage call(const QString& path, const QString& interface, const QString& member,
                      const QVariantList& arguments, int timeoutMs = -1)
    {
        auto message = QDBusMessage::createMethodCall(scriptingBusName, path, interface, member);
        message.setArguments(arguments);
        return client_->call(message, QDBus::Block, timeoutMs);
    }

private:
    void serve()
    {
        QDBusConnection connection = bus_.connect();
        model_ = std::make_unique<Model>();
        root_ = std::make_unique<QObject>();
        service_ = std::make_unique<ScriptingBusService>(model_->backend(), connection);
        served_ = connection.registerObject(scriptingBus::rootPath, root_.get(), QDBusConnection::ExportAdaptors) &&
                  service_->publish(*root_).has_value() &&
                  connection.interface()->registerService(scriptingBusName).value() ==
                      QDBusConnectionInterface::ServiceRegistered;
    }

    testing::PrivateSessionBus bus_;
    QThread thread_;
    QObject context_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<QObject> root_;
    std::unique_ptr<ScriptingBusService> service_;
    bool served_ = false;
    std::optional<QDBusConnection> client_;
};

} // namespace corvane::bench
