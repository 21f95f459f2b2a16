// The presets menu with 200 user presets in the application's folder (a temporary XDG data home):
// - opening it: the menu is rebuilt from both lists on its way up and shown (target: under 50 ms);
// - a hover preview on a 1920x1080 screenshot document: the pointed preset's look (decoded away
//   from the window from what the folder's listing read) given the document's annotations, and the
//   preview rendered and shown (target: under 16 ms).
//   Two presets of different looks take turns, so that every hover renders anew.
// The preview is waited for until it is shown, as the editor renders it away from the GUI thread.
// Run pinned, with --benchmark_repetitions=10.
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/PresetsToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "bench/EditorDocuments.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace corvane;
using bench::requirePreview;
using bench::screenshotDocument;

constexpr int userPresetCount = 200;

// The user presets, as files the application's own listing finds: every tenth has another
// background, the others differ only by name.
void writeUserPresets()
{
    const std::filesystem::path folder = SnapshotSettingsManager().userSnapshotsSettingsURL().value();
    for (int index = 0; index < userPresetCount; ++index) {
        SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
        settings.name = QStringLiteral("Preset %1").arg(index, 3, 10, QLatin1Char('0')).toStdString();
        settings.id = SnapshotSettingsManager::presetId(settings.name);
        if (index % 10 == 0) settings.snapshotAttributes->backgroundAttributes.color = Color::hex("#b43c4b");
        if (!settings.write(folder / (settings.name + ".snapshotsettings")))
            throw std::runtime_error("cannot write a preset");
    }
}

// The editor over the application's presets, once they are listed.
MainViewController& editor()
{
    static MainViewController* view = [] {
        auto* made = new MainViewController;
        while (PresetsManager::shared().userPresets().size() < userPresetCount)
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

void BM_OpenPresetsMenu(benchmark::State& state)
{
    QMenu& menu = *editor().presetsToolbarMenuProvider->toolbarMenu();
    for (auto _ : state) {
        menu.popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (menu.actions().size() != userPresetCount + 2) throw std::runtime_error("the menu misses presets");
        menu.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_HoverPreview(benchmark::State& state)
{
    MainViewController& view = editor();
    view.showDocument(screenshotDocument(), false);
    requirePreview(view);
    PresetsToolbarMenuProvider& provider = *view.presetsToolbarMenuProvider;
    QMenu& menu = *provider.toolbarMenu();
    provider.buildMenu(menu);
    QAction* const items[] = {itemTitled(menu, "Preset 010"), itemTitled(menu, "Preset 011")};
    std::size_t next = 0;
    for (auto _ : state) {
        Q_EMIT menu.hovered(items[next]);
        while (provider.isDecodingLook()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        requirePreview(view);
        next = 1 - next;
    }
}

BENCHMARK(BM_OpenPresetsMenu)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HoverPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir homes;
    if (!homes.isValid()) return 1;
    setenv("XDG_DATA_HOME", (homes.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (homes.path() + "/config").toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    writeUserPresets();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
