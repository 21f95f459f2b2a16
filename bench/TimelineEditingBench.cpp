// The timeline's editing, as the editor runs it:
// - one drag step of a zoom segment on a 1920x1080 recording: the mouse event to the row, the
//   segment's new times written into the document (its undo step, its save timer), the movie
//   compositor given the new effects, and the player's frame under the segment drawn and shown
//   again (target: under 16 ms). The recording is the export benchmarks' (see
//   MovieExportInputs.h); the player stands in the segment, whose zoom changes with each step.
// - painting a row of 200 effect segments whole, into an image (target: under 4 ms).
// - opening a document whose effects or subtitles row holds 10,000 or 100,000 segments: the
//   timeline rebuilt from the settings and painted (median_ms), then the event loop run while the
//   rest of the row's segments are made and the previous document's go; longest_stretch_ms is the
//   longest the GUI thread left the event loop unanswered in all of it (target: under 100 ms).
//   The same for a row of 100,000 effects side by side over a 2-hour movie.
// - edits of the recording's document holding 100,000 effects over its first 6 s, read from its
//   package and shown as the browser shows it: the row made again from the settings, entering and
//   leaving the trim mode, adding a zoom after them, and Undo and Redo of clearing the row.
//   Each counter is the longest the GUI thread went unanswered in the edit and what it left to
//   the event loop (target: under 100 ms).
// Run pinned, with --benchmark_repetitions=5.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/services/AppState.h"
#include "Corvane/timeline/MovieTrackHeaderView.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "Corvane/timeline/MovieTrackContainerView.h"
#include "Corvane/timeline/MovieTrackEffectView.h"
#include "Corvane/timeline/MovieTrackSegmentView.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/SubtitlesTrackView.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "bench/BenchStatistics.h"
#include "bench/EditorDocuments.h"
#include "bench/MovieExportInputs.h"
#include "bench/RecordingEditor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

// QtGui's entry for synthesised window-system mouse events, as its test library declares it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

using namespace corvane;
using corvane::bench::median;

struct Editor {
    MovieTracksViewController tracks;
    MainViewController view;
    Editor()
    {
        view.movieTracksViewController = &tracks;
        view.connectMovieTracksViewController();
        tracks.resize(1200, 260);
        // Shown, so that mouse events come through the window as a pointer sends them.
        tracks.show();
        QCoreApplication::processEvents();
    }
};

// The recording's document, read from its package as the editor opens it.
std::shared_ptr<CorvaneDocument> recordingDocument(const QTemporaryDir& folder)
{
    auto loaded = std::make_shared<CorvaneDocument>();
    loaded->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    if (!loaded->load(bench::recordingPackage(folder, "Recording.corvaneSnapshot")))
        throw std::runtime_error("the package does not load");
    return loaded;
}

// Runs the event loop until `done`, asleep in between, so that the wait takes no processor from
// the frame being drawn.
void waitFor(const bool& done, const char* what)
{
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done) loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    bool expired = false;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        expired = true;
        loop.quit();
    });
    if (done) return;
    poll.start(1);
    limit.start(60000);
    loop.exec();
    if (expired && !done) throw std::runtime_error(what);
}

// Shows the recording in the editor and waits for its first frame. `frameShown` is set again by
// every frame the player shows after it, for as long as the editor lives.
void showRecording(Editor& editor, const QTemporaryDir& folder, bool& frameShown)
{
    frameShown = false;
    QObject::connect(&editor.view.moviePlayer(), &WFAVPlayer::shownFrameChanged, [&editor, &frameShown] {
        if (!editor.view.moviePlayer().shownFrame().isNull()) frameShown = true;
    });
    editor.view.showDocument(recordingDocument(folder), true);
    waitFor(frameShown, "no first frame");
}

// The mouse as the window system reports it, so that the application's button state and hover
// follow as they do under a real pointer.
void send(QWidget& row, QEvent::Type type, QPointF point)
{
    static int timestamp = 0;
    QWindow* window = row.window()->windowHandle();
    const QPointF inWindow = row.mapTo(row.window(), point.toPoint());
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(window, inWindow, window->mapToGlobal(inWindow), buttons, button, type, Qt::NoModifier,
                        timestamp += 20);
}

void BM_SegmentDragStep(benchmark::State& state)
{
    QTemporaryDir folder;
    Editor editor;
    bool frameShown = false;
    showRecording(editor, folder, frameShown);
    EffectsTrackView& row = *editor.tracks.effectTrackView();
    row.resize(int(editor.tracks.movieTrackContainerView()->trackWidth()), 50);
    // A zoom from 1 s to 3 s, the player at 2 s within it.
    row.addEffect({QStringLiteral("zoom"), QPointF(2 * row.pointsPerSecond(), 25)});
    if (row.segments().size() != 1) throw std::runtime_error("no zoom segment");
    frameShown = false;
    editor.tracks.seek(RationalTime(2, 1));
    waitFor(frameShown, "no frame at 2 s");

    MovieTrackSegmentView& segment = *row.segments().front();
    const QPointF grip(segment.geometry().center());
    send(row, QEvent::MouseButtonPress, grip);
    std::vector<double> steps, handled;
    int step = 0;
    for (auto _ : state) {
        // A quarter second to and fro: the zoom under the player changes at each step.
        const double dx = (step++ % 2 == 0 ? 0.25 : 0.0) * row.pointsPerSecond();
        frameShown = false;
        QElapsedTimer since;
        since.start();
        send(row, QEvent::MouseMove, grip + QPointF(dx, 0));
        handled.push_back(double(since.nsecsElapsed()) / 1e6);
        waitFor(frameShown, "the frame was not shown again");
        steps.push_back(double(since.nsecsElapsed()) / 1e6);
        state.SetIterationTime(steps.back() / 1000);
    }
    send(row, QEvent::MouseButtonRelease, grip);
    CorvaneDocument::waitForSaves();
    state.counters["median_ms"] = median(steps);
    // The part the GUI thread spends in the event: the document written, the compositor updated.
    state.counters["event_ms"] = median(handled);
    state.counters["max_ms"] = *std::max_element(steps.begin(), steps.end());
}
BENCHMARK(BM_SegmentDragStep)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// A player whose item lasts as long as the row needs.
class StillPlayer : public WFAVPlayer {
public:
    explicit StillPlayer(RationalTime duration) { context_.duration = duration; }
    WFAVPlayerItemContext playerItemContext() const override { return context_; }

private:
    WFAVPlayerItemContext context_;
};

void BM_PaintRowOf200Segments(benchmark::State& state)
{
    constexpr int count = 200;
    // 400 s at 80 points a second: a 2 s zoom every 2 s, side by side.
    StillPlayer player(RationalTime(2 * count, 1));
    EffectsTrackView row;
    row.setPlayer(&player);
    row.resize(2 * count * 80, 50);
    for (int index = 0; index < count; ++index)
        row.addEffect({QStringLiteral("zoom"), QPointF((2 * index + 1) * 80.0, 25)});
    if (row.segments().size() != count) throw std::runtime_error("the row does not hold 200 segments");
    row.segments()[7]->setSelected(true);
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        row.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintRowOf200Segments)->Unit(benchmark::kMillisecond);

// The longest the event loop goes unanswered while it runs until `done` and `settle` have passed:
// the largest gap between two ticks of a precise 1 ms timer, less the millisecond it waits anyway.
double longestUnansweredStretch(const std::function<bool()>& done, std::chrono::milliseconds settle)
{
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QElapsedTimer since;
    since.start();
    qint64 last = 0;
    double longest = 0;
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const qint64 now = since.nsecsElapsed();
        longest = std::max(longest, double(now - last) / 1e6 - 1);
        last = now;
        if ((now >= settle.count() * 1'000'000 && done()) || now > 60'000'000'000) loop.quit();
    });
    probe.start(1);
    loop.exec();
    return longest;
}

// Opens the timeline over the settings at each iteration; `rowOf` gives the row holding the `count`
// segments.
template <typename RowOf>
void openRow(benchmark::State& state, RationalTime duration, SettingsObject& settings, std::size_t count, RowOf rowOf)
{
    StillPlayer player(duration);
    MovieTracksViewController tracks;
    tracks.setPlayer(&player);
    tracks.resize(1200, 260);
    tracks.show();
    QCoreApplication::processEvents();
    std::vector<double> opened, stretches;
    for (auto _ : state) {
        QElapsedTimer since;
        since.start();
        tracks.setSettingsObject(&settings);
        tracks.propagateSettingsObject();
        tracks.repaint();
        opened.push_back(double(since.nsecsElapsed()) / 1e6);
        state.SetIterationTime(opened.back() / 1000);
        // What the open leaves to the event loop (the previous document's segments going).
        const auto loaded = [&] { return !rowOf(tracks)->isLoadingSegments(); };
        stretches.push_back(std::max(opened.back(), longestUnansweredStretch(loaded, std::chrono::milliseconds(500))));
    }
    if (rowOf(tracks)->segments().size() != count) throw std::runtime_error("the row does not hold every segment");
    state.counters["median_ms"] = median(opened);
    state.counters["max_ms"] = *std::max_element(opened.begin(), opened.end());
    // The longest the window goes unanswered, the open itself or what it leaves to the event loop.
    state.counters["longest_stretch_ms"] = *std::max_element(stretches.begin(), stretches.end());
}

void BM_OpenRowOfEffects(benchmark::State& state)
{
    const auto count = int(state.range(0));
    // A 2 s zoom every 2 s, side by side over the whole movie.
    EffectSettingsList effects;
    for (int index = 0; index < count; ++index) {
        auto effect = std::make_shared<EffectSettings>();
        effect->effectName = QStringLiteral("zoom");
        effect->startTime = RationalTime(2 * index, 1);
        effect->duration = RationalTime(2, 1);
        effects.push_back(std::move(effect));
    }
    SettingsObject settings;
    settings.setMovieEffects(effects);
    openRow(state, RationalTime(2 * count, 1), settings, std::size_t(count),
            [](MovieTracksViewController& tracks) { return tracks.effectTrackView(); });
}
BENCHMARK(BM_OpenRowOfEffects)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OpenRowOverTwoHourMovie(benchmark::State& state)
{
    constexpr int count = 100000;
    constexpr std::int64_t seconds = 2 * 60 * 60;
    // 100,000 zooms side by side over a 2-hour movie: each segment is wide enough to be drawn.
    EffectSettingsList effects;
    effects.reserve(count);
    for (int index = 0; index < count; ++index) {
        auto effect = std::make_shared<EffectSettings>();
        effect->effectName = QStringLiteral("zoom");
        effect->startTime = RationalTime(std::int64_t(index) * seconds, count);
        effect->duration = RationalTime(seconds, count);
        effects.push_back(std::move(effect));
    }
    SettingsObject settings;
    settings.setMovieEffects(effects);
    openRow(state, RationalTime(seconds, 1), settings, std::size_t(count),
            [](MovieTracksViewController& tracks) { return tracks.effectTrackView(); });
}
BENCHMARK(BM_OpenRowOverTwoHourMovie)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OpenRowOfSubtitles(benchmark::State& state)
{
    const auto count = int(state.range(0));
    // A line of text every 2 s, shown for 2 s, over the whole movie.
    auto subtitles = std::make_shared<SubtitlesObject>();
    subtitles->subtitles.subtitles.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        const QString text = QStringLiteral("Subtitle number %1 of the movie").arg(index);
        subtitles->subtitles.subtitles.push_back({RationalTime(2 * index, 1), RationalTime(2, 1), text});
    }
    SettingsObject settings;
    settings.setSubtitles(subtitles);
    settings.setHasSubstitles(true);
    openRow(state, RationalTime(2 * count, 1), settings, std::size_t(count),
            [](MovieTracksViewController& tracks) { return tracks.subtitlesTrackView(); });
}
BENCHMARK(BM_OpenRowOfSubtitles)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The longest the window goes unanswered in an edit and in what it leaves to the event loop.
double editStretch(const std::function<void()>& edit, MovieTrackEffectView& row)
{
    QElapsedTimer since;
    since.start();
    edit();
    const double held = double(since.nsecsElapsed()) / 1e6;
    const auto loaded = [&] { return !row.isLoadingSegments(); };
    return std::max(held, longestUnansweredStretch(loaded, std::chrono::milliseconds(300)));
}

// The recording's package with 100,000 zooms over its first 6 s, read back as the editor opens it.
std::shared_ptr<CorvaneDocument> longRecordingDocument(const QTemporaryDir& folder, int count)
{
    const std::filesystem::path package = bench::recordingPackage(folder, "LongRecording.corvaneSnapshot");
    {
        CorvaneDocument document;
        document.setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        if (!document.load(package)) throw std::runtime_error("the package does not load");
        SnapshotSettings look = document.snapshotSettings();
        MovieAttributes& movie = look.movieAttributes.emplace(look.movieAttributes.value_or(MovieAttributes()));
        movie.effects = bench::endToEndZooms(count, 6);
        document.setSnapshotSettings(look);
        if (!document.save(package)) throw std::runtime_error("the package is not written");
    }
    auto loaded = std::make_shared<CorvaneDocument>();
    loaded->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    if (!loaded->load(package)) throw std::runtime_error("the package does not load");
    return loaded;
}

void BM_EditLongDocument(benchmark::State& state)
{
    constexpr int count = 100000;
    QTemporaryDir folder;
    Editor editor;
    // Shown as a click in the browser shows it: its settings and lists made, and its movie's files
    // opened, away from the GUI thread.
    const auto document = longRecordingDocument(folder, count);
    bool frameShown = false;
    QObject::connect(&editor.view.moviePlayer(), &WFAVPlayer::shownFrameChanged, [&editor, &frameShown] {
        if (!editor.view.moviePlayer().shownFrame().isNull()) frameShown = true;
    });
    editor.view.showDocumentWhenRead(document, true);
    waitFor(frameShown, "no first frame");
    EffectsTrackView& row = *editor.tracks.effectTrackView();
    longestUnansweredStretch([&] { return !row.isLoadingSegments(); }, std::chrono::milliseconds(300));
    if (editor.view.document() != document || row.segments().size() != count)
        throw std::runtime_error("the document is not shown with every effect");
    AppState& appState = editor.view.appState();
    std::vector<double> appear, enter, leave, add, undo, redo, undoAdd;
    for (auto _ : state) {
        appear.push_back(editStretch([&] { editor.tracks.reloadTracks(); }, row));
        enter.push_back(editStretch([&] { appState.setState(AppState::State::videoEditing); }, row));
        leave.push_back(editStretch([&] { appState.setState(AppState::State::edition); }, row));
        add.push_back(editStretch([&] { row.addEffect({QStringLiteral("zoom"), QPointF(8 * row.pointsPerSecond(), 25)}); }, row));
        editor.tracks.effectHeaderTrackView()->clearAll();
        longestUnansweredStretch([] { return true; }, std::chrono::milliseconds(300));
        undo.push_back(editStretch([&] { editor.view.document()->undoManager().undo(); }, row));
        if (row.segments().size() != count + 1) throw std::runtime_error("the Undo of Clear all brings back no effect");
        redo.push_back(editStretch([&] { editor.view.document()->undoManager().redo(); }, row));
        if (!row.segments().empty()) throw std::runtime_error("the Redo of Clear all leaves effects");
        editor.view.document()->undoManager().undo();
        longestUnansweredStretch([&] { return !row.isLoadingSegments(); }, std::chrono::milliseconds(300));
        undoAdd.push_back(editStretch([&] { editor.view.document()->undoManager().undo(); }, row)); // the zoom added
        if (row.segments().size() != count) throw std::runtime_error("the row does not hold every effect again");
        state.SetIterationTime((appear.back() + enter.back() + leave.back() + add.back() + undo.back() + redo.back()) / 1000);
    }
    state.counters["row_appears_ms"] = median(appear);
    state.counters["enter_trim_ms"] = median(enter);
    state.counters["leave_trim_ms"] = median(leave);
    // The window's hold is counted by its longest visit.
    state.counters["enter_trim_max_ms"] = *std::max_element(enter.begin(), enter.end());
    state.counters["leave_trim_max_ms"] = *std::max_element(leave.begin(), leave.end());
    state.counters["add_effect_ms"] = median(add);
    state.counters["undo_clear_all_ms"] = median(undo);
    state.counters["redo_clear_all_ms"] = median(redo);
    state.counters["undo_add_ms"] = median(undoAdd);
}
BENCHMARK(BM_EditLongDocument)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runEditorBenchmarks(argc, argv); }
