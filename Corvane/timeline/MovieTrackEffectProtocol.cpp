/*
 * Builds the effect kinds from a short ladder of classes. NamedKind holds the two names,
 * MainVideoKind adds the values and view types as template arguments, and OverlayKind adds an
 * adapter for editing on the preview; CommentKind branches off NamedKind for the camera bubble.
 * Edits come back through the callback made by onUpdate, which reports to the segment's delegate.
 * The two functions at the end assemble the lists that the rows look kinds up in.
 */
#include "Corvane/timeline/MovieTrackEffectProtocol.h"

#include "Corvane/timeline/EffectParametizables.h"
#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/MovieTrackEffectSegmentView.h"

#include <QPointer>

namespace corvane {
namespace {

// The row of the segment hears that it changed.
void tellRow(const QPointer<MovieTrackSegmentView>& segment)
{
    // The callback can outlive the segment, in which case the guarded pointer is null; a segment
    // without a delegate has nobody to tell.
    if (segment && segment->delegate()) segment->delegate()->segmentViewDidChange(*segment);
}

// Makes a view without a parent, so whoever receives it has to take it over. Null values give no
// view in either mode.
template <class View>
MovieTrackSegmentView* makeView(const std::shared_ptr<MovieTrackSegmentValues>& values, bool valuesOfAnEffect)
{
    // With the flag set, values that are not derived from MovieTrackSegmentEffectValues are turned
    // down; the cast also fails for null.
    if (valuesOfAnEffect && !std::dynamic_pointer_cast<MovieTrackSegmentEffectValues>(values)) return nullptr;
    if (!values) return nullptr;
    auto* view = new View;
    view->setSegmentValues(values);
    // The title is read from the values, so they have to be set first.
    view->updateTitle();
    return view;
}

// A kind under its two names.
class NamedKind : public MovieTrackEffectProtocol {
public:
    // effectName is a member of the base class and cannot stand in the initializer list, hence the
    // assignment in the body.
    NamedKind(const char* kind, const char* name) : kind_(QString::fromLatin1(kind)) { effectName = QString::fromLatin1(name); }
    QString kindName() const override { return kind_; }

private:
    QString kind_;
};

// A kind of the main video: values of an effect only.
template <class Values, class View>
class MainVideoKind : public NamedKind {
public:
    using NamedKind::NamedKind;
    std::shared_ptr<MovieTrackSegmentEffectValues> makeValues() const override { return std::make_shared<Values>(); }
    MovieTrackSegmentView* makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values) const override
    {
        return makeView<View>(values, true);
    }
};

// A kind edited on the preview: its adapter over a segment of its own view class.
template <class Values, class View, class Adapter>
class OverlayKind : public MainVideoKind<Values, View> {
public:
    using MainVideoKind<Values, View>::MainVideoKind;
    std::shared_ptr<ParameterizableValueProtocol> parameterizable(MovieTrackSegmentView* segment) const override
    {
        // Fails for null and for a segment of another view class, so an adapter is never put over
        // values of the wrong kind of segment.
        auto* view = dynamic_cast<View*>(segment);
        if (!view) return nullptr;
        return std::make_shared<Adapter>(EffectSegment{view->id, view->segmentValues()}, onUpdate(view));
    }

protected:
    // The zoom's and the focus's: the row writes the edited rectangle; the overlay shows it as dragged.
    virtual EffectSegmentUpdate onUpdate(View* view) const
    {
        // The argument is ignored: whatever was edited, the row is told and the result is false.
        return [segment = QPointer<MovieTrackSegmentView>(view)](int) {
            tellRow(segment);
            return false;
        };
    }
};

class MoveKind : public OverlayKind<MoveEffectValues, MoveEffectSegmentView, MoveEffectParametizable> {
public:
    MoveKind() : OverlayKind("Corvane.MoveEffect", "move") {}

protected:
    // The rectangle and the path are kept together, then written; the overlay shows both anew.
    EffectSegmentUpdate onUpdate(MoveEffectSegmentView* view) const override
    {
        return [segment = QPointer<MovieTrackSegmentView>(view)](int identifier) {
            // Runs before tellRow so that the delegate finds the rectangle and path already
            // brought together. If the segment is gone or the update returns false, the row hears
            // nothing and the result is false.
            if (!segment || !updateMoveEffect(*segment->segmentValues(), identifier)) return false;
            tellRow(segment);
            return true;
        };
    }
};

// A kind of the camera bubble: any values.
template <class Values>
class CommentKind : public NamedKind {
public:
    using NamedKind::NamedKind;
    std::shared_ptr<MovieTrackSegmentEffectValues> makeValues() const override { return std::make_shared<Values>(); }
    MovieTrackSegmentView* makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values) const override
    {
        // The flag is off, so values of any class get a view as long as they are not null.
        return makeView<CommentEffectSegmentView>(values, false);
    }
};

} // namespace

// Serves the follow-mouse kind and the camera bubble's kinds, since OverlayKind holds the only
// override here.
std::shared_ptr<ParameterizableValueProtocol> MovieTrackEffectProtocol::parameterizable(MovieTrackSegmentView*) const
{
    return nullptr;
}

// The second string is the key by which a row finds a kind, so it must be unique within a list. It
// must also equal the effectName of the values the kind makes, because rows look up by that name
// when they build a view.
std::vector<std::unique_ptr<MovieTrackEffectProtocol>> mainVideoEffectKinds()
{
    std::vector<std::unique_ptr<MovieTrackEffectProtocol>> kinds;
    kinds.push_back(std::make_unique<OverlayKind<ZoomEffectValues, ZoomEffectSegmentView, ZoomEffectParametizable>>(
        "Corvane.ZoomEffect", "zoom"));
    kinds.push_back(std::make_unique<MoveKind>());
    // A plain MainVideoKind, so it yields no object for the overlay; its segment view offers a
    // settings popover instead.
    kinds.push_back(std::make_unique<MainVideoKind<FollowMouseEffectValues, FollowMouseEffectSegmentView>>(
        "Corvane.FollowMouseEffect", "followmouse"));
    kinds.push_back(std::make_unique<OverlayKind<FocusEffectValues, FocusEffectSegmentView, FocusEffectParametizable>>(
        "Corvane.FocusEffect", "focus"));
    return kinds;
}

std::vector<std::unique_ptr<MovieTrackEffectProtocol>> commentEffectKinds()
{
    std::vector<std::unique_ptr<MovieTrackEffectProtocol>> kinds;
    kinds.push_back(std::make_unique<CommentKind<AppearEffectValues>>("Corvane.AppearEffect", "appear"));
    kinds.push_back(std::make_unique<CommentKind<DisappearEffectValues>>("Corvane.DisappearEffect", "disappear"));
    kinds.push_back(std::make_unique<CommentKind<HideEffectValues>>("Corvane.HideEffect", "hide"));
    kinds.push_back(std::make_unique<CommentKind<FullscreenEffectValues>>("Corvane.FullscreenEffect", "fullscreen"));
    return kinds;
}

} // namespace corvane
