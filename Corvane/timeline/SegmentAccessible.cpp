/*
 * Presents a row's painted segments, and the gear painted on a segment, to Qt's accessibility as a
 * tree: row, segments, gear. Qt asks the factory registered by install for the interface of a
 * QObject, so the gear, which has no object of its own, gets a small SegmentGear the first time it
 * is asked for. Parents and children are then found through queryAccessibleInterface, which caches
 * one interface per object; comparing interface pointers relies on that. Positions are worked out
 * in row coordinates and mapped to the screen by the row.
 */
#include "Corvane/timeline/SegmentAccessible.h"

#include "Corvane/timeline/MovieTrackSegmentedView.h"

#include <QAccessibleActionInterface>

#include <algorithm>

namespace corvane {
namespace {

// The object that stands for a segment's gear, which is painted too.
class SegmentGear : public QObject {
    Q_OBJECT

public:
    // The segment is the QObject parent: it deletes the gear with itself, and it makes the cast in
    // segment() valid.
    explicit SegmentGear(MovieTrackSegmentView& segment) : QObject(&segment) {}
    MovieTrackSegmentView* segment() const { return static_cast<MovieTrackSegmentView*>(parent()); }
};

// The gear of a segment: a push button that opens the segment's settings.
class GearAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit GearAccessible(SegmentGear* gear) : gear_(gear) {}

    // A segment outside a row has no place on the screen, so its gear is not valid either.
    bool isValid() const override { return gear_ && gear_->segment()->row(); }
    QObject* object() const override { return gear_; }
    QAccessibleInterface* parent() const override
    {
        return gear_ ? QAccessible::queryAccessibleInterface(gear_->segment()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Description) return {};
        return MovieTrackSegmentView::tr("Segment settings");
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const MovieTrackSegmentView& segment = *gear_->segment();
        // The button's rectangle is relative to the segment, and the segment's geometry to the
        // row. A button at (80, 4) in a segment at (200, 0) lies at (280, 4) in the row, which the
        // row maps to the screen.
        const QRect gear = segment.settingsButtonRect().translated(segment.geometry().topLeft());
        return {segment.row()->mapToGlobal(gear.topLeft()), gear.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !isValid() || !gear_->segment()->row()->isVisible();
        return state;
    }
    // Assistive tools reach the press action through this cast; without it the gear would be
    // announced as a button that cannot be pressed. The pointer is this object itself, so nothing
    // new is to be freed.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // Validity is tested at the press, since the segment may have left its row after the tool
        // obtained the interface.
        if (actionName == pressAction() && isValid()) gear_->segment()->pressSettingsButton();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SegmentGear> gear_;
};

// Qt calls this with the object's class name and then those of its base classes until a factory
// answers, so a subclass is served when its base's name comes up. Qt's cache owns the interface
// returned; null passes the object on to other factories.
QAccessibleInterface* segmentAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("corvane::MovieTrackSegmentedView"))
        if (auto* row = qobject_cast<MovieTrackSegmentedView*>(object)) return new SegmentedRowAccessible(row);
    if (className == QLatin1String("corvane::MovieTrackSegmentView"))
        if (auto* segment = qobject_cast<MovieTrackSegmentView*>(object)) return new SegmentAccessible(segment);
    if (auto* gear = qobject_cast<SegmentGear*>(object)) return new GearAccessible(gear);
    return nullptr;
}

} // namespace

void SegmentAccessible::install()
{
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(segmentAccessible);
        return true;
    }();
    (void)installed;
}

SegmentAccessible::SegmentAccessible(MovieTrackSegmentView* segment) : segment_(segment) {}

bool SegmentAccessible::isValid() const { return segment_ && segment_->row(); }

QObject* SegmentAccessible::object() const { return segment_; }

QAccessibleInterface* SegmentAccessible::parent() const
{
    return isValid() ? QAccessible::queryAccessibleInterface(segment_->row()) : nullptr;
}

// Creates the gear's object on the first request and finds it again later; a second one would get
// a different interface and break indexOfChild. If the segment loses its settings button, the
// object stays but is no longer offered.
QAccessibleInterface* SegmentAccessible::gear() const
{
    if (!isValid() || !segment_->hasSettingsButton()) return nullptr;
    auto* gear = segment_->findChild<SegmentGear*>(QString(), Qt::FindDirectChildrenOnly);
    if (!gear) gear = new SegmentGear(*segment_);
    return QAccessible::queryAccessibleInterface(gear);
}

// Counting already creates the gear's object when there is a button.
int SegmentAccessible::childCount() const { return gear() ? 1 : 0; }

QAccessibleInterface* SegmentAccessible::child(int index) const { return index == 0 ? gear() : nullptr; }

int SegmentAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const QAccessibleInterface* own = gear();
    return own && child == own ? 0 : -1;
}

QAccessibleInterface* SegmentAccessible::childAt(int x, int y) const
{
    QAccessibleInterface* own = gear();
    // Both the point and the gear's rectangle are in screen coordinates.
    return own && own->rect().contains(x, y) ? own : nullptr;
}

QString SegmentAccessible::text(QAccessible::Text t) const
{
    // Only the segment is needed here, so name and description can still be read while it is in no
    // row.
    if (!segment_) return {};
    switch (t) {
    case QAccessible::Name: return segment_->accessibleName();
    case QAccessible::Description: return segment_->accessibleDescription();
    default: return {};
    }
}

QRect SegmentAccessible::rect() const
{
    if (!isValid()) return {};
    return {segment_->row()->mapToGlobal(segment_->geometry().topLeft()), segment_->geometry().size()};
}

QAccessible::State SegmentAccessible::state() const
{
    QAccessible::State state;
    state.selectable = true;
    state.selected = segment_ && segment_->isSelected();
    state.invisible = !isValid() || !segment_->row()->isVisible();
    return state;
}

SegmentedRowAccessible::SegmentedRowAccessible(MovieTrackSegmentedView* row) : QAccessibleWidget(row) {}

// The constructor takes no other widget type, which makes the cast valid.
MovieTrackSegmentedView* SegmentedRowAccessible::row() const { return static_cast<MovieTrackSegmentedView*>(widget()); }

int SegmentedRowAccessible::childCount() const
{
    // Child widgets come first and segments after them; child and indexOfChild must keep this
    // order. With 2 widgets and 3 segments there are 5 children, and index 3 is segments[1].
    return QAccessibleWidget::childCount() + int(row()->segments().size());
}

QAccessibleInterface* SegmentedRowAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    const auto& segments = row()->segments();
    // The index is at least the widget count here, so the difference is not negative; one past the
    // last segment gives null.
    const auto at = std::size_t(index - widgets);
    return at < segments.size() ? QAccessible::queryAccessibleInterface(segments[at]) : nullptr;
}

int SegmentedRowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child) return -1;
    const auto* segment = qobject_cast<const MovieTrackSegmentView*>(child->object());
    // Anything that is not a segment is left to the base class, whose indexes need no shift
    // because widgets come first.
    if (!segment) return QAccessibleWidget::indexOfChild(child);
    const auto& segments = row()->segments();
    const auto found = std::ranges::find(segments, segment);
    // A segment of another row is not found and gives -1.
    return found == segments.end() ? -1 : QAccessibleWidget::childCount() + int(found - segments.begin());
}

QAccessibleInterface* SegmentedRowAccessible::childAt(int x, int y) const
{
    // Segments are tried first, so a segment wins over a child widget at the same point.
    if (MovieTrackSegmentView* segment = row()->segment(row()->mapFromGlobal(QPoint(x, y))))
        return QAccessible::queryAccessibleInterface(segment);
    return QAccessibleWidget::childAt(x, y);
}

} // namespace corvane

#include "SegmentAccessible.moc"
