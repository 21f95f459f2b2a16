#pragma once

// The transparent overlay over the preview on which annotations and the parameters of timed
// effects (a zoom's rectangle, a move's path) are shown as entities and edited with the mouse.
// Every edit goes to its delegate, the overlay's controller, which writes it into the model.
//
// Coordinates: the main view hands its rectangles in widget coordinates (y down); the entities
// work in overlay points with y up. The flip between the two is made here, once.

#include "Corvane/annotations/BaseEntity.h"
#include "Corvane/annotations/EntityHost.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {

class AnnotationTool;
class ControlPointView;

// Where the document's content lies in the preview: the picture's rectangle, the recorded
// content's rectangle (both in the overlay's widget coordinates, y down) and the map from document
// points to widget coordinates.
struct ParameterizableContentsRects {
    QRectF imageRect;
    QRectF contentRect;
    QTransform transform;

    friend bool operator==(const ParameterizableContentsRects&, const ParameterizableContentsRects&) = default;
};

// What the overlay tells of edits and selection.
class ParameterizableViewDelegate {
public:
    virtual ~ParameterizableViewDelegate() = default;
    virtual void parameterizableValueDidChange(const EntityValue& value, std::int64_t id) = 0;
    // None: nothing is selected.
    virtual void parameterizableEntityDidSelect(std::optional<std::int64_t> id) = 0;
};

class ParameterizableView : public QWidget, public EntityHost {
    Q_OBJECT

public:
    // Annotation entities have ids from 1000 up; the values of an edited effect lie below.
    static constexpr int firstAnnotationKey = 1000;
    // The type of the entities that stand for a movie effect's values.
    static inline const QString effectType = QStringLiteral("effect");

    explicit ParameterizableView(QWidget* parent = nullptr);
    ~ParameterizableView() override;

    ParameterizableViewDelegate* delegate = nullptr;

    // --- what the main view drives (virtual: its tests put fakes in)
    virtual void setContentRects(const ParameterizableContentsRects& rects);
    const ParameterizableContentsRects& contentRects() const { return contentRects_; }
    // The displayed content; while it is empty no drag starts.
    virtual void setContentRect(const QRectF& rect);
    const QRectF& contentRect() const { return contentRect_; }
    virtual void setNeedsDisplay() { update(); }
    // The type of each entity, by id.
    virtual std::map<int, QString> entityTypes() const;
    // The id of the first selected entity, in drawing order; none when none is selected.
    virtual std::optional<int> selectedEntity() const;
    // Deselects the entity of the current anchor, redraws, and forgets the anchor.
    virtual void clearCurrentAnchor();
    void deselectAnchorEntity() { clearCurrentAnchor(); }
    // The tool that takes the mouse instead of the entities; none: the entities are edited.
    AnnotationTool* annotationTool() const { return annotationTool_.get(); }
    void setAnnotationTool(std::unique_ptr<AnnotationTool> tool);
    virtual void dropAnnotationTool();

    // --- entities
    using Entities = std::map<std::int64_t, std::unique_ptr<BaseEntity>>;
    const Entities& entities() const { return entities_; }
    BaseEntity* entity(std::int64_t id) const;
    // Stores the entity under its id, replacing one there, and redraws.
    BaseEntity& addEntity(std::unique_ptr<BaseEntity> entity);
    void removeEntities(const std::function<bool(std::int64_t id)>& which);
    // Rectangle and path entities report their own changes to the delegate; line entities do not.
    void addRectEntity(bool keepRatio, std::int64_t id, BaseEntity::DrawOptions options, const wren::Rect& rect);
    void addPathEntity(const std::vector<wren::Point>& points, std::int64_t id, BaseEntity::DrawOptions options);
    void addLineEntity(const std::vector<wren::Point>& points, std::int64_t id, BaseEntity::DrawOptions options);
    // A text entity's content, measured anew; redraws in every case.
    void updateTextEntity(const QString& text, std::int64_t id, const wren::Point& origin, const wren::Size& size,
                          double fontSize);
    void updateEntity(std::int64_t id, const std::optional<QString>& type, std::optional<bool> useImageRect);
    void selectEntity(std::int64_t id);
    struct CurrentAnchor {
        std::int64_t id;
        Anchor anchor;
    };
    const std::optional<CurrentAnchor>& currentAnchor() const { return currentAnchor_; }

    // The entity rectangles in overlay points (y up), as handed to the entities at each redraw.
    EntityContentsRects entityContentsRects() const;
    // Which entity, and which of its handles, is under the point (overlay points, y up).
    std::optional<CurrentAnchor> hitTestEntities(const wren::Point& point) const;

    ControlPointView& controlPointView() const { return *controlPointView_; }

    // --- EntityHost
    void showControlPoint(const wren::Point& at, ControlPointActions actions,
                          std::function<void(ControlPointAction)> handler) override;
    void hideControlPoint() override;
    void redisplay() override { setNeedsDisplay(); }
    QWidget* widget() override { return this; }
    QRectF toWidget(const wren::Rect& rect) const override;
    wren::Point fromWidget(const QPointF& point) const override;
    void endEditing() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void prepareEntity(BaseEntity& entity) const { prepareEntity(entity, entityContentsRects()); }
    void prepareEntity(BaseEntity& entity, const EntityContentsRects& rects) const;
    // Hands every entity the current rectangles: before drawing, and before a click is tested.
    void prepareEntities() const;
    void reportEntityValue(BaseEntity& entity);
    // Rectangle and path entities tell the delegate of the changes they make themselves.
    void reportSelfUpdates(BaseEntity& entity);
    BaseEntity* firstPathEntity() const;
    void singleClick(QMouseEvent& event);
    void doubleClickPressed(QMouseEvent& event);
    void doubleClickReleased(QMouseEvent& event);
    void startDrag(const wren::Point& point);
    void dragMoved(const wren::Point& point);
    // Keeps a removed or replaced entity until the event loop runs again: it may be the one whose
    // change is being reported.
    void retire(std::unique_ptr<BaseEntity> entity);

    ControlPointView* controlPointView_;
    Entities entities_;
    ParameterizableContentsRects contentRects_;
    QRectF contentRect_;
    std::optional<CurrentAnchor> currentAnchor_;
    std::unique_ptr<AnnotationTool> annotationTool_;
    // The drag under way: its anchor and start point, once the first move came.
    struct Drag {
        CurrentAnchor anchor;
        wren::Point start;
        wren::Point last;
    };
    std::optional<Drag> drag_;
    // The overlay took the left button's press (a miss it let through is not), and it is held.
    bool pressed_ = false;
    // Where the left button went down: a drag's start.
    wren::Point pressPoint_;
    // The press under way is the second of a double click: its release is the double click's.
    bool doubleClickPressed_ = false;
    std::vector<std::unique_ptr<BaseEntity>> retired_;
};

} // namespace corvane
