#pragma once

// A row of segments on its own, 960 points wide over a 12-second item (80 points a second), with
// the document's settings, a delegate that records what the row tells it, and mouse input sent
// through QTest, whose events also carry the held modifiers to the application.

#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/timeline/AnnotationsTrackView.h"
#include "tests/timeline/TimelineFakes.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace corvane::testing {

inline constexpr double pointsPerSecond = 80;

// What a row tells the timeline controller.
struct RecordingRowDelegate : AnnotationTrackViewDelegate {
    int selections = 0;
    int clears = 0;
    std::vector<std::shared_ptr<AnnotationSettings>> annotations;

    void trackViewDidSelectSegment(MovieTrackSegmentedView&) override { ++selections; }
    void trackViewDidClearSelection(MovieTrackSegmentedView&) override { ++clears; }
    void didSelectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation) override
    {
        annotations.push_back(annotation);
    }
};

// How often a notifying property of the settings was written.
struct Writes {
    Writes(SettingsObject& settings, void (SettingsObject::*signal)())
    {
        QObject::connect(&settings, signal, [this] { ++count; });
    }
    int count = 0;
};

// An effect entry from `start` for `duration` seconds.
inline std::shared_ptr<EffectSettings> effectEntry(const char* name, double start, double duration)
{
    auto effect = std::make_shared<EffectSettings>();
    effect->effectName = QString::fromLatin1(name);
    effect->startTime = RationalTime::fromSeconds(start, 600);
    effect->duration = RationalTime::fromSeconds(duration, 600);
    // What the row writes for a new segment of the kind: a zoom, focus or move has its rectangle,
    // a move its path.
    const QString kind = effect->effectName;
    if (kind == QStringLiteral("zoom") || kind == QStringLiteral("focus") || kind == QStringLiteral("move"))
        effect->rectValues = {QRectF(0.25, 0.25, 0.5, 0.5)};
    if (kind == QStringLiteral("move")) effect->pointValues = {QPointF(0.25, 0.25), QPointF(0.5, 0.5)};
    return effect;
}

template <class Row>
struct StandaloneRow {
    explicit StandaloneRow(int height = 50)
    {
        row.setPlayer(&player);
        row.setSettingsObject(&settings);
        row.delegate = &delegate;
        row.resize(960, height);
        row.show();
        QApplication::processEvents();
    }

    // The row's point at `seconds`, halfway down.
    QPoint at(double seconds) const { return {int(seconds * pointsPerSecond), row.height() / 2}; }

    TimelineFakePlayer player;
    SettingsObject settings;
    RecordingRowDelegate delegate;
    Row row;
};

// Mouse input on a widget, at a point of it.
inline void clickRow(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(&widget, Qt::LeftButton, modifiers, at);
}
// The platform's order: press, release, the second press as a double click, release.
inline void doubleClickRow(QWidget& widget, QPoint at)
{
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(&widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, at);
}
// A press at the first x, a move to each further one with the button held, the release at the last.
inline void dragRow(QWidget& widget, const std::vector<int>& xs, int y,
                        const std::function<void()>& afterEachMove = {})
{
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(xs.front(), y));
    for (std::size_t index = 1; index < xs.size(); ++index) {
        QTest::mouseMove(&widget, QPoint(xs[index], y));
        if (afterEachMove) afterEachMove();
    }
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(xs.back(), y));
}

} // namespace corvane::testing
