// The settings object on the editor's road, with the real highlighter translating the language
// and a movie document holding 20 effects and 50 annotations:
// - a slider move: one property set, the change callback, the new record and its property-list
//   bytes, as the main view makes them after every change (target: under 1 ms);
// - loading that record back into the object as one bulk update (target: under 5 ms);
// - loading a movie of 100,000 effects: with its lists made on the spot, and with them made
//   beforehand, as showing a read document does (the GUI thread's part);
// - the record of that movie, as each preview and change makes it;
// - that record's settings file, as each save of the document encodes it before writing.
// Run with --benchmark_repetitions=3.
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SyntaxHighlighting.h"
#include "bench/QtBenchmarks.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

using namespace corvane;

EffectAttributes zoomEffect(int index)
{
    EffectAttributes effect;
    effect.effectName = "zoom";
    effect.startTime = {600.0 * index, 600};
    effect.duration = {1200, 600};
    effect.enterDuration = {1, 2};
    effect.exitDuration = {1, 2};
    effect.rectValues = {wren::Rect{0.1, 0.1, 0.5, 0.5}};
    effect.floatValues = {1.5};
    return effect;
}

AnnotationAttributes rectangleAnnotation(int index)
{
    AnnotationAttributes annotation;
    annotation.type = index % 5 == 0 ? AnnotationType::text : AnnotationType::rectangle;
    annotation.start = {60.0 * index, 600};
    annotation.duration = {600, 600};
    annotation.values = {0.01 * index, 0.2, 0.3, 0.1};
    annotation.text = "Note " + std::to_string(index);
    annotation.font.size = 24;
    annotation.borderAttributes.width = 2;
    return annotation;
}

// The record of a movie document with its effects and annotations.
SnapshotSettings documentRecord()
{
    SnapshotSettings record = SnapshotSettings::makeBuiltInDefault();
    record.snapshotAttributes->textAttributes.language = "cpp";
    record.snapshotAttributes->annotationsAttributes.hasAnnotations = true;
    for (int index = 0; index < 50; ++index)
        record.snapshotAttributes->annotationsAttributes.annotations.push_back(rectangleAnnotation(index));
    MovieAttributes movie;
    for (int index = 0; index < 20; ++index) movie.effects.push_back(zoomEffect(index));
    record.movieAttributes = movie;
    record.animationAttributes = AnimationAttributes();
    return record;
}

struct Editor {
    SettingsObject settings;
    std::string stored;

    Editor()
    {
        settings.update(documentRecord());
        if (settings.movieEffects().size() != 20 || settings.annotations().size() != 50)
            throw std::runtime_error("the document did not load");
        // What the main view does after each change, less the undo step and the preview.
        settings.settingsChangesActions = [this](SettingsObject& changed, bool) {
            const auto xml = changed.snapshotSettings().propertyList();
            if (!xml) throw std::runtime_error("the record could not be encoded");
            stored = *xml;
        };
    }
};

void BM_SliderMove(benchmark::State& state)
{
    Editor editor;
    double size = 12;
    for (auto _ : state) {
        size = size == 12 ? 13 : 12;
        editor.settings.setTextFontSize(size);
        benchmark::DoNotOptimize(editor.stored.data());
    }
    state.counters["bytes"] = static_cast<double>(editor.stored.size());
}

// The stages of a slider move: the record, and its bytes.
void BM_SliderMove_Record(benchmark::State& state)
{
    Editor editor;
    for (auto _ : state) benchmark::DoNotOptimize(editor.settings.snapshotSettings());
}

void BM_SliderMove_LanguageTranslation(benchmark::State& state)
{
    Editor editor;
    for (auto _ : state)
        benchmark::DoNotOptimize(SyntaxHighlighting::shared().identifier(editor.settings.textLanguageName()));
}

void BM_SliderMove_PropertyList(benchmark::State& state)
{
    Editor editor;
    const SnapshotSettings record = editor.settings.snapshotSettings();
    for (auto _ : state) benchmark::DoNotOptimize(record.propertyList());
}

void BM_UpdateFromRecord(benchmark::State& state)
{
    Editor editor;
    const SnapshotSettings record = editor.settings.snapshotSettings();
    editor.settings.settingsChangesActions = nullptr;
    for (auto _ : state) {
        editor.settings.update(record);
        benchmark::DoNotOptimize(editor.settings.updateCount());
    }
}

SnapshotSettings longMovieRecord()
{
    SnapshotSettings record = documentRecord();
    record.movieAttributes->effects.clear();
    for (int index = 0; index < 100000; ++index) record.movieAttributes->effects.push_back(zoomEffect(index));
    return record;
}

// Loading a movie of a hundred thousand effects.
void BM_UpdateFromLongMovie(benchmark::State& state)
{
    const SnapshotSettings record = longMovieRecord();
    SettingsObject settings;
    for (auto _ : state) {
        settings.update(record);
        benchmark::DoNotOptimize(settings.updateCount());
    }
}

void BM_UpdateFromLongMovie_ListsMadeBeforehand(benchmark::State& state)
{
    const SnapshotSettings record = longMovieRecord();
    const MovieLists lists = MovieLists::of(*record.movieAttributes);
    SettingsObject settings;
    for (auto _ : state) {
        settings.update(record, lists);
        benchmark::DoNotOptimize(settings.updateCount());
    }
}

void BM_RecordOfLongMovie(benchmark::State& state)
{
    const SnapshotSettings record = longMovieRecord();
    SettingsObject settings;
    settings.update(record, MovieLists::of(*record.movieAttributes));
    for (auto _ : state) benchmark::DoNotOptimize(settings.snapshotSettings());
}

void BM_SettingsFileOfLongMovie(benchmark::State& state)
{
    const SnapshotSettings record = longMovieRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto xml = record.filePropertyList();
        if (!xml) throw std::runtime_error("the record could not be encoded");
        bytes = xml->size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_SliderMove)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SliderMove_Record)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SliderMove_LanguageTranslation)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SliderMove_PropertyList)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UpdateFromRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UpdateFromLongMovie)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateFromLongMovie_ListsMadeBeforehand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordOfLongMovie)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SettingsFileOfLongMovie)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    // Start the highlighter before timing: the first translation would otherwise load its script.
    if (corvane::SyntaxHighlighting::shared().languages().empty()) return 1;
    return corvane::bench::runQtBenchmarks(argc, argv);
}
