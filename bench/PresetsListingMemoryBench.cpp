// The memory the presets' listing takes, as the application lists its folder (in the background,
// the result published on the main thread):
// - flatLogos: ten presets of some 300 KB, each with a flat 8192x8192 logo (256 MB of pixels once
//   decoded), listed twice in a row, as a save relists them;
// - sharedText: one binary preset of about 1 MB whose single 1,000,000-character string is
//   referenced 2,000 times;
// - sharedShortText, sharedEmptyArray: one binary preset of about 4 MB, its look holding an array
//   of 4,000,000 one-byte references to one short text, or to one empty array.
//
// The figures, read from the kernel's own count of the process's resident pages:
// - before_MB: the process's resident memory as the listing starts;
// - first_peak_MB, second_peak_MB: the most the process held resident while that listing ran
//   (its high-water mark, reset as it starts);
// - held_MB: the resident memory once the list is published;
// - listed: the presets in the list.
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/NotificationsObserver.h"
#include "Corvane/settings/PropertyListBridge.h"
#include "bench/ProcessMemory.h"
#include "bench/QtBenchmarks.h"
#include "platform/system/BinaryPropertyList.h"
#include "tests/support/SharedObjectPreset.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using corvane::bench::resetPeak;
using corvane::bench::statusMegabytes;

using namespace corvane;
namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// Ten presets whose look has a flat 8192x8192 logo, each under its own name.
void writeFlatLogoPresets(const fs::path& folder)
{
    QImage logo(8192, 8192, QImage::Format_ARGB32_Premultiplied);
    logo.fill(QColor(0x2a, 0x82, 0xda));
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.snapshotAttributes->logoAttributes.logo = Image(logo);
    Json record = encodeValue(settings).value();
    for (int index = 0; index < 10; ++index) {
        record["name"] = "Logo " + std::to_string(index);
        writeFile(folder / ("Logo " + std::to_string(index) + ".snapshotsettings"), propertyListFromJson(record).value());
    }
}

// One binary preset whose 1,000,000-character string is referenced 2,000 times (the writer keeps
// equal strings once).
void writeSharedTextPreset(const fs::path& folder)
{
    const QString text(1'000'000, QLatin1Char('x'));
    PropertyListValue::Array references(2000, text);
    const PropertyListValue root(PropertyListValue::Dictionary{
        {"id", "X"}, {"name", "Shared"}, {"snapshotAttributes", PropertyListValue::Dictionary{}}, {"notes", references}});
    writeFile(folder / "Shared.snapshotsettings", writeBinaryPropertyList(root).toStdString());
}

void writeSharedShortTextPreset(const fs::path& folder)
{
    writeFile(folder / "ShortText.snapshotsettings",
              corvane::testing::sharedObjectPreset("ShortText", corvane::testing::shortTextObject(), 4'000'000));
}

void writeSharedEmptyArrayPreset(const fs::path& folder)
{
    writeFile(folder / "EmptyArray.snapshotsettings",
              corvane::testing::sharedObjectPreset("EmptyArray", corvane::testing::emptyArrayObject(), 4'000'000));
}

// Runs events until one more list than `seen` is published.
void waitForList(const int& published, int seen)
{
    while (published == seen) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// The folder listed as the application lists it: when its manager is made, then again.
void listTwice(benchmark::State& state, void (*write)(const fs::path&))
{
    int published = 0;
    NotificationsObserver observer;
    observer.observe(std::string(NotificationName::snapshotSettingsListHasChanged), [&](const auto&) { ++published; });
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir temporary;
        const fs::path folder = fs::path(temporary.path().toStdString()) / "Presets";
        fs::create_directories(folder);
        write(folder);
        state.counters["before_MB"] = statusMegabytes("VmRSS");
        resetPeak();
        state.ResumeTiming();

        const int none = published;
        SnapshotSettingsManager manager(folder); // lists the folder
        waitForList(published, none);
        state.counters["first_peak_MB"] = statusMegabytes("VmHWM");
        state.PauseTiming();
        resetPeak();
        state.ResumeTiming();
        const int seen = published;
        manager.reloadUserSnapshotSettings();
        waitForList(published, seen);
        state.counters["second_peak_MB"] = statusMegabytes("VmHWM");
        state.counters["held_MB"] = statusMegabytes("VmRSS");
        state.counters["listed"] = double(manager.userSnapshotSettings().size());
    }
}

void flatLogos(benchmark::State& state) { listTwice(state, writeFlatLogoPresets); }
void sharedText(benchmark::State& state) { listTwice(state, writeSharedTextPreset); }
void sharedShortText(benchmark::State& state) { listTwice(state, writeSharedShortTextPreset); }
void sharedEmptyArray(benchmark::State& state) { listTwice(state, writeSharedEmptyArrayPreset); }

BENCHMARK(flatLogos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sharedText)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sharedShortText)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sharedEmptyArray)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    return corvane::bench::runQtBenchmarks(argc, argv);
}
