#pragma once

#include "Corvane/settings/EffectSettings.h"
#include "Corvane/timeline/MovieParametizableTrackView.h"
#include "Corvane/timeline/MovieTrackEffectProtocol.h"

#include <QPointF>

#include <cstddef>
#include <memory>
#include <vector>

namespace corvane {

class SegmentLoading;

// A row of timed effects: it offers its kinds in a context menu over empty room, and keeps the
// document's list of effects and its segments in step. Every change of a segment writes the whole
// list; entries of kinds the row does not offer are kept, in their stored place.
class MovieTrackEffectView : public MovieParametizableTrackView {
    Q_OBJECT

public:
    // What an add-effect menu item carries.
    struct EffectItem {
        QString effectName;
        QPointF location; // the clicked point in the row
    };

    explicit MovieTrackEffectView(QWidget* parent = nullptr);

    // True while the row rebuilds itself from the settings: nothing is written then.
    bool avoidInformChanges = false;
    const std::vector<std::unique_ptr<MovieTrackEffectProtocol>>& effects() const { return effects_; }

    std::optional<QString> parametizableIdentifier() const override { return QStringLiteral("MovieTrackEffectView"); }
    std::shared_ptr<ParameterizableValueProtocol> parameterizable(MovieTrackSegmentView* segment) const override;

    // Rebuilds the segments from the settings without writing them. A long list is shown over
    // several turns of the event loop, so that the window keeps answering: its first segments at
    // once, then a few milliseconds' worth at each turn. Until an entry has its segment it is kept
    // in its stored place, as an entry of a kind the row does not show is.
    virtual void reloadSegments();
    // Whether entries of the stored list still wait for their segments.
    bool isLoadingSegments() const;
    // The row's list in the settings; nothing without settings, and nothing when the list holds
    // these effects already.
    virtual void store(const EffectSettingsList& effects);
    // The row's list in the settings; empty without settings.
    virtual EffectSettingsList storedEffects() const;
    // Adds a segment of the item's kind at its place, when there is room.
    void addEffect(const EffectItem& item);

    void segmentsDidChange() override;
    MovieTrackSegmentView* makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values) override;
    std::unique_ptr<QMenu> menuForEvent(const QPoint& point) override;

protected:
    // The kinds the row offers, in menu order.
    void setEffects(std::vector<std::unique_ptr<MovieTrackEffectProtocol>> kinds);
    const MovieTrackEffectProtocol* effect(const QString& name) const;

private:
    EffectSettingsList currentEffects();
    MovieTrackSegmentView* showStoredEffect(const EffectSettings& stored);

    std::vector<std::unique_ptr<MovieTrackEffectProtocol>> effects_;
    // The stored list as last loaded, without its null entries: those that have no segment yet,
    // or whose kind the row does not show, are written back from here.
    EffectSettingsList loaded_;
    SegmentLoading* loading_ = nullptr;
};

// The main video's effects: zoom, move, follow the mouse, focus; stored in "movieEffects".
class EffectsTrackView : public MovieTrackEffectView {
    Q_OBJECT

public:
    explicit EffectsTrackView(QWidget* parent = nullptr);
    std::optional<QString> parametizableIdentifier() const override { return QStringLiteral("EffectsTrackView"); }
};

// The camera bubble's effects: appear, disappear, hide, full screen; stored in
// "videoCommentEffetcs".
class CommentTrackView : public MovieTrackEffectView {
    Q_OBJECT

public:
    explicit CommentTrackView(QWidget* parent = nullptr);
    void store(const EffectSettingsList& effects) override;
    EffectSettingsList storedEffects() const override;
};

} // namespace corvane

Q_DECLARE_METATYPE(corvane::MovieTrackEffectView::EffectItem)
