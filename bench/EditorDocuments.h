#pragma once

// What the editor's benchmarks share: a 1920x1080 screenshot document with the built-in default
// look, and the wait for its preview, which renders on the thread pool.

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "bench/BenchImages.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace corvane::bench {

// Written to its package first when one is given.
inline std::shared_ptr<CorvaneDocument> screenshotDocument(const std::optional<std::filesystem::path>& package = {})
{
    auto document = std::make_shared<CorvaneDocument>();
    // No thumbnail work competes with the preview.
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    (void)document->setContent(makeScreenshot().scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    document->setSnapshotSettings(SnapshotSettings::makeBuiltInDefault());
    if (package) {
        if (!document->save(*package)) throw std::runtime_error("cannot write the package");
        document->setDocumentUrl(*package);
    }
    return document;
}

// `count` zooms, each `each`/100000 s long, end to end from the movie's start.
inline std::vector<EffectAttributes> endToEndZooms(int count, int each)
{
    std::vector<EffectAttributes> zooms(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        EffectAttributes& effect = zooms[std::size_t(index)];
        effect.effectName = "zoom";
        effect.startTime = {double(index) * each, 100000};
        effect.duration = {double(each), 100000};
        effect.rectValues = {wren::Rect{0.25, 0.25, 0.5, 0.5}};
    }
    return zooms;
}

// A package of the code sample whose movie holds `effects` zooms, each 12/100000 s long, end to end.
inline void writeLongDocument(const std::filesystem::path& package, int effects = 100000)
{
    CorvaneDocument document;
    document.setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    (void)document.setContent(defaultCodeSample);
    SnapshotSettings look = CorvaneDocument::defaultSnapshotSettings();
    look.movieAttributes = MovieAttributes();
    look.movieAttributes->effects = endToEndZooms(effects, 12);
    document.setSnapshotSettings(look);
    if (!document.save(package)) throw std::runtime_error("the package is not written");
}

// Returns once the full-size still is shown, not a scaled-down one.
inline void requirePreview(const MainViewController& view)
{
    while (view.isRenderingPreview()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (view.imageView->image().width() < 1920) throw std::runtime_error("no full-size preview");
}

} // namespace corvane::bench
