// The memory the presets menu's preview takes with the pointer on a user preset whose look has a
// 16384x16384 background picture (a flat colour: a small file, a gigabyte of pixels), over a
// 1920x1080 screenshot document, the preview's view 1440x900 pixels: the look decoded away from
// the window from what the folder's listing read, given the document's annotations, and the
// preview rendered and shown.
//
// The figures, read from the kernel's own count of the process's resident pages:
// - before_MB: the process's resident memory as the pointer comes onto the item;
// - peak_MB: the most it held resident until the preview was shown (its high-water mark, reset
//   as the pointer comes);
// - held_MB: the resident memory once the preview is shown.
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/PresetsToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/settings/PropertyListBridge.h"
#include "bench/EditorDocuments.h"
#include "bench/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using namespace corvane;
using bench::requirePreview;
using bench::resetPeak;
using bench::screenshotDocument;
using bench::statusMegabytes;

const QString presetName = QStringLiteral("Large picture");

// The preset, as a file the application's own listing finds.
void writeLargePicturePreset()
{
    QImage picture(16384, 16384, QImage::Format_RGB32);
    picture.fill(QColor(0x2a, 0x82, 0xda));
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.name = presetName.toStdString();
    settings.id = SnapshotSettingsManager::presetId(settings.name);
    settings.snapshotAttributes->drawBackground = true;
    settings.snapshotAttributes->backgroundAttributes.type = BackgroundAttributes::BackgroundType::image;
    settings.snapshotAttributes->backgroundAttributes.imageAttributes.image = Image(std::move(picture));
    const auto bytes = propertyListFromJson(encodeValue(settings).value());
    const std::filesystem::path folder = SnapshotSettingsManager().userSnapshotsSettingsURL().value();
    std::ofstream(folder / (settings.name + ".snapshotsettings"), std::ios::binary) << bytes.value();
}

MainViewController& editor()
{
    static MainViewController* view = [] {
        auto* made = new MainViewController;
        while (PresetsManager::shared().userPresets().empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return made;
    }();
    return *view;
}

QAction* itemTitled(QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions())
        if (item->text() == title) return item;
    throw std::runtime_error("no item " + title.toStdString());
}

void BM_PointerOnALargePicturePreset(benchmark::State& state)
{
    MainViewController& view = editor();
    view.contentViews()->resize(1440, 900);
    view.showDocument(screenshotDocument(), false);
    requirePreview(view);
    PresetsToolbarMenuProvider& provider = *view.presetsToolbarMenuProvider;
    QMenu& menu = *provider.toolbarMenu();
    provider.buildMenu(menu);
    QAction* const item = itemTitled(menu, presetName);
    for (auto _ : state) {
        state.counters["before_MB"] = statusMegabytes("VmRSS");
        resetPeak();
        Q_EMIT menu.hovered(item);
        while (provider.isDecodingLook()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        requirePreview(view);
        state.counters["peak_MB"] = statusMegabytes("VmHWM");
        state.counters["held_MB"] = statusMegabytes("VmRSS");
    }
}

BENCHMARK(BM_PointerOnALargePicturePreset)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir homes;
    if (!homes.isValid()) return 1;
    setenv("XDG_DATA_HOME", (homes.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (homes.path() + "/config").toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    writeLargePicturePreset();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
