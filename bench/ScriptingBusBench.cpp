// Round trips of script commands over a private session bus, from a QtDBus client to the
// scripting service with the fake store behind it (the transport alone: the real object model's
// own work is not in these figures). The service answers on a thread of its own, as the
// application's GUI thread would; the client blocks on each call. 1000 calls each:
// - List "themes list" on the application object;
// - the StringValue property of a scripted settings object (Properties.Get);
// - Update on it with a theme and a settings string;
// - Snap with a text, which makes a new scripted snapshot each time.
// Each reports the median and the 99th percentile of one call (targets: median under 2 ms, p99
// under 10 ms). Run pinned, with --benchmark_repetitions=3.
#include "Corvane/scripting/ScriptingBusNames.h"
#include "Corvane/scripting/ScriptingBusService.h"
#include "bench/BenchStatistics.h"
#include "tests/scripting/FakeScriptingBackend.h"
#include "tests/support/PrivateSessionBus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace corvane;

constexpr const char* benchBusName = "com.wrenfold.Corvane";
constexpr int callsPerRun = 1000;

// The service on its own thread and bus, for all benchmarks.
class ServiceOnItsThread {
public:
    ServiceOnItsThread()
    {
        if (!bus_.ready()) return;
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                QDBusConnection connection = bus_.connect();
                root_ = std::make_unique<QObject>();
                service_ = std::make_unique<ScriptingBusService>(backend_, connection);
                const bool served =
                    connection.registerObject(scriptingBus::rootPath, root_.get(), QDBusConnection::ExportAdaptors) &&
                    service_->publish(*root_).has_value() &&
                    connection.interface()->registerService(benchBusName).value() ==
                        QDBusConnectionInterface::ServiceRegistered;
                if (served) settings_ = backend_.makeSettings();
            },
            Qt::BlockingQueuedConnection);
        client_ = bus_.connect();
    }
    ~ServiceOnItsThread()
    {
        const auto stop = [this] {
            service_.reset();
            root_.reset();
        };
        QMetaObject::invokeMethod(&context_, stop, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    bool ready() const { return !settings_.isNull(); }
    QString settingsPath() const { return scriptObjectPath(ScriptObjectKind::settings, settings_); }

    // One blocking round trip; whether it was answered without an error.
    bool call(const QString& path, const QString& interface, const QString& member, const QVariantList& arguments)
    {
        auto message = QDBusMessage::createMethodCall(benchBusName, path, interface, member);
        message.setArguments(arguments);
        return client_->call(message, QDBus::Block).type() == QDBusMessage::ReplyMessage;
    }

private:
    testing::PrivateSessionBus bus_;
    QThread thread_;
    QObject context_;
    testing::FakeScriptingBackend backend_;
    std::unique_ptr<QObject> root_;
    std::unique_ptr<ScriptingBusService> service_;
    QUuid settings_;
    std::optional<QDBusConnection> client_;
};

// Made in main, within the application's lifetime.
ServiceOnItsThread* running = nullptr;

ServiceOnItsThread& service()
{
    return *running;
}

// Times each call of a run and reports the median and the 99th percentile in milliseconds.
void timeCalls(benchmark::State& state, const QString& path, const QString& interface, const QString& member,
               const QVariantList& arguments)
{
    if (!service().ready()) {
        state.SkipWithError("the private bus or the service did not start");
        return;
    }
    std::vector<double> milliseconds;
    milliseconds.reserve(callsPerRun);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool answered = service().call(path, interface, member, arguments);
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!answered) {
            state.SkipWithError("a call was not answered");
            return;
        }
    }
    state.counters["median_ms"] = bench::median(milliseconds);
    state.counters["p99_ms"] = bench::percentile(milliseconds, 0.99);
}

void listThemes(benchmark::State& state)
{
    timeCalls(state, scriptingBus::rootPath, scriptingBus::applicationInterface, "List",
              {QStringLiteral("themes list")});
}

void getStringValue(benchmark::State& state)
{
    timeCalls(state, service().settingsPath(), "org.freedesktop.DBus.Properties", "Get",
              {QString(scriptingBus::settingsInterface), QStringLiteral("StringValue")});
}

void updateSettings(benchmark::State& state)
{
    const QVariantMap arguments{{"ThemeName", "dracula"}, {"Settings", "drawLogo=false;textFontSize=14.0"}};
    timeCalls(state, service().settingsPath(), scriptingBus::settingsInterface, "Update", {arguments});
}

void snapText(benchmark::State& state)
{
    const QVariantMap arguments{{"Text", "int main() { return 0; }"}};
    timeCalls(state, scriptingBus::rootPath, scriptingBus::applicationInterface, "Snap", {arguments});
}

BENCHMARK(listThemes)->Iterations(callsPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK(getStringValue)->Iterations(callsPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK(updateSettings)->Iterations(callsPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK(snapText)->Iterations(callsPerRun)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ServiceOnItsThread scripting;
    running = &scripting;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
