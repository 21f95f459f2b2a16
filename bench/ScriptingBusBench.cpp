// Round trips of script commands over a private session bus, from a QtDBus client to the
// scripting service, which answers on a thread of its own, as the application's GUI thread would;
// the client blocks on each call. Two families, the same four commands in each, 1000 calls each:
// - *_FakeModel: the service over the fake store of the tests, which only keeps what it is given:
//   the transport and the service's own work alone;
// - *_RealModel: the service over the application's object model (ModelScriptingBackend and the
//   scripting store), as a script of the running program meets it: the figure to hold against
//   the targets.
// The commands:
// - listThemes: List "themes list" on the application object;
// - getStringValue: the StringValue property of a scripted settings object (Properties.Get);
// - updateSettings: Update on it with a theme and a settings string;
// - snapText: Snap with a text, which makes a new scripted snapshot each time. Each one is deleted
//   (over the bus) after its call, outside the measured time, so that the store stays as small as
//   a script's that cleans up after itself.
// Each reports the median and the 99th percentile of one call (targets: median under 2 ms, p99
// under 10 ms). Run pinned, with --benchmark_repetitions=3.
// - makeSettings_RealModel/looks:N: MakeSettings while the store holds N scripted settings objects
//   (0 and 3000), each made one deleted after its call, outside the measured time: the call's time
//   must not grow with the objects a script has made.
#include "bench/BenchStatistics.h"
#include "bench/ScriptingBusFixture.h"
#include "tests/scripting/FakeScriptingBackend.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using namespace corvane;

constexpr int callsPerRun = 1000;

struct FakeModel {
    testing::FakeScriptingBackend fake;
    ScriptingBackend& backend() { return fake; }
};

// The service over one model, with a scripted settings object made over the bus.
template <typename Model>
class BusUnderTest {
public:
    BusUnderTest()
    {
        if (!service.ready()) return;
        const QDBusMessage made =
            service.call(scriptingBus::rootPath, scriptingBus::applicationInterface, "MakeSettings", {});
        if (made.type() == QDBusMessage::ReplyMessage && !made.arguments().isEmpty())
            settingsPath = made.arguments().first().value<QDBusObjectPath>().path();
    }
    bool ready() const { return !settingsPath.isEmpty(); }

    bench::ScriptingServiceThread<Model> service;
    QString settingsPath;
};

// Times each call of a run and reports the median and the 99th percentile in milliseconds.
// `afterCall` gets each answer and runs outside the measured time.
template <typename Model>
void timeCalls(benchmark::State& state, BusUnderTest<Model>& bus, const QString& path, const QString& interface,
               const QString& member, const QVariantList& arguments,
               const std::function<bool(const QDBusMessage&)>& afterCall = {})
{
    if (!bus.ready()) {
        state.SkipWithError("the private bus or the service did not start");
        return;
    }
    std::vector<double> milliseconds;
    milliseconds.reserve(callsPerRun);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QDBusMessage answer = bus.service.call(path, interface, member, arguments);
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (answer.type() != QDBusMessage::ReplyMessage) {
            state.SkipWithError(("a call was not answered: " + answer.errorMessage()).toStdString().c_str());
            return;
        }
        if (!afterCall) continue;
        state.PauseTiming();
        const bool done = afterCall(answer);
        state.ResumeTiming();
        if (!done) {
            state.SkipWithError("the cleanup after a call failed");
            return;
        }
    }
    state.counters["median_ms"] = bench::median(milliseconds);
    state.counters["p99_ms"] = bench::percentile(milliseconds, 0.99);
}

template <typename Model>
void listThemes(benchmark::State& state, BusUnderTest<Model>& bus)
{
    timeCalls(state, bus, scriptingBus::rootPath, scriptingBus::applicationInterface, "List",
              {QStringLiteral("themes list")});
}

template <typename Model>
void getStringValue(benchmark::State& state, BusUnderTest<Model>& bus)
{
    timeCalls(state, bus, bus.settingsPath, "org.freedesktop.DBus.Properties", "Get",
              {QString(scriptingBus::settingsInterface), QStringLiteral("StringValue")});
}

template <typename Model>
void updateSettings(benchmark::State& state, BusUnderTest<Model>& bus)
{
    const QVariantMap arguments{{"ThemeName", "dracula"}, {"Settings", "drawLogo=false;textFontSize=14.0"}};
    timeCalls(state, bus, bus.settingsPath, scriptingBus::settingsInterface, "Update", {arguments});
}

template <typename Model>
void snapText(benchmark::State& state, BusUnderTest<Model>& bus)
{
    const QVariantMap arguments{{"Text", "int main() { return 0; }"}};
    const auto deleteSnapshot = [&](const QDBusMessage& answer) {
        if (answer.arguments().isEmpty()) return false;
        const QVariant made = answer.arguments().first();
        return bus.service
                   .call(scriptingBus::rootPath, scriptingBus::applicationInterface, "Delete", {made})
                   .type() == QDBusMessage::ReplyMessage;
    };
    timeCalls(state, bus, scriptingBus::rootPath, scriptingBus::applicationInterface, "Snap", {arguments},
              deleteSnapshot);
}

// MakeSettings with `state.range(0)` scripted settings objects in the store and no other.
void makeSettingsAmong(benchmark::State& state, BusUnderTest<bench::ApplicationScriptingModel>& bus)
{
    if (!bus.ready()) return state.SkipWithError("the private bus or the service did not start");
    const auto looks = static_cast<std::size_t>(state.range(0));
    bus.service.onServiceThread([&] {
        ScriptingBackend& backend = bus.service.model().backend();
        while (backend.settingsCount() > looks) (void)backend.deleteSettings(backend.orderedSettings().constLast());
        while (backend.settingsCount() < looks) (void)backend.makeSettings(backend.settingsCount());
    });
    const auto deleteMade = [&](const QDBusMessage& answer) {
        if (answer.arguments().isEmpty()) return false;
        return bus.service
                   .call(scriptingBus::rootPath, scriptingBus::applicationInterface, "Delete",
                         {answer.arguments().first()})
                   .type() == QDBusMessage::ReplyMessage;
    };
    timeCalls(state, bus, scriptingBus::rootPath, scriptingBus::applicationInterface, "MakeSettings", {}, deleteMade);
}

// The four commands against one model, named "<command>_<family>".
template <typename Model>
void registerCommands(BusUnderTest<Model>& bus, const std::string& family)
{
    const auto add = [&](const std::string& command, void (*run)(benchmark::State&, BusUnderTest<Model>&)) {
        benchmark::RegisterBenchmark((command + "_" + family).c_str(),
                                     [&bus, run](benchmark::State& state) { run(state, bus); })
            ->Iterations(callsPerRun)
            ->Unit(benchmark::kMillisecond);
    };
    add("listThemes", listThemes<Model>);
    add("getStringValue", getStringValue<Model>);
    add("updateSettings", updateSettings<Model>);
    add("snapText", snapText<Model>);
}

} // namespace

int main(int argc, char** argv)
{
    // The object model is the application's and runs under a Qt application, as there; offscreen,
    // so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BusUnderTest<FakeModel> fake;
    BusUnderTest<bench::ApplicationScriptingModel> real;
    registerCommands(fake, "FakeModel");
    registerCommands(real, "RealModel");
    BusUnderTest<bench::ApplicationScriptingModel> looks;
    benchmark::RegisterBenchmark("makeSettings_RealModel",
                                 [&looks](benchmark::State& state) { makeSettingsAmong(state, looks); })
        ->ArgName("looks")
        ->Arg(0)
        ->Arg(3000)
        ->Iterations(callsPerRun)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
