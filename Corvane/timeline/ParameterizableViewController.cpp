/*
 * Builds the overlay's entities from two sources, the values of one edited effect and a list of
 * annotations, and writes edits made on them back. The entity id tells the two apart: ids below
 * 1000 are the effect's value identifiers, ids from 1000 up are handed out by reloadAnnotations,
 * and a reload removes only the entities of its own range. An edit arrives in
 * parameterizableValueDidChange, is dropped if it is not finite, and then goes by its id to the
 * effect object or into the annotation. Annotation objects are shared with the caller, so a write
 * is seen there at once; annotationsDelegate is told afterwards.
 */
#include "Corvane/timeline/ParameterizableViewController.h"

#include "Corvane/annotations/PathEntity.h"
#include "Corvane/annotations/RectEntity.h"
#include "Corvane/annotations/TextEntity.h"
#include "commons/logging/AppLogger.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

constexpr int firstAnnotationId = ParameterizableView::firstAnnotationKey;
const BaseEntity::DrawOptions effectDrawOptions = BaseEntity::DrawOptions(BaseEntity::DrawOption::outline) |
                                                  BaseEntity::DrawOption::anchors;
const BaseEntity::DrawOptions annotationDrawOptions = effectDrawOptions | BaseEntity::DrawOption::onlyWhenSelected;
const QString annotationEntityType = QStringLiteral("annotation");

// An empty list counts as finite.
bool allFinite(const std::vector<double>& numbers)
{
    return std::ranges::all_of(numbers, [](double number) { return std::isfinite(number); });
}

// What an annotation's entity is made from, or why it gets none.
struct AnnotationShape {
    enum class Kind { line, rectangle, text };
    Kind kind;
    std::vector<double> numbers; // the values the entity reads
};

// Extra values are cut off: a line with five values yields its first four. A text yields seven
// numbers: position (0, 1), measured frame (2 to 5) and font size (6). addAnnotationEntity reads
// them by these indexes, so the order here and there must change together.
std::optional<AnnotationShape> annotationShape(const AnnotationSettings& annotation)
{
    const std::vector<double>& values = annotation.values;
    if (annotation.type == QLatin1String("line") && values.size() >= 4)
        return AnnotationShape{AnnotationShape::Kind::line, {values.begin(), values.begin() + 4}};
    if ((annotation.type == QLatin1String("rectangle") || annotation.type == QLatin1String("ellipse")) &&
        values.size() >= 4)
        return AnnotationShape{AnnotationShape::Kind::rectangle, {values.begin(), values.begin() + 4}};
    if (annotation.type == QLatin1String("text")) {
        const QRectF textRect = annotation.textRect();
        // A frame equal to a default QRectF, zero size at the origin, leaves nothing to edit, so
        // the text gets no entity.
        if (textRect == QRectF()) return std::nullopt;
        return AnnotationShape{AnnotationShape::Kind::text,
                               {values[0], values[1], textRect.x(), textRect.y(), textRect.width(),
                                textRect.height(), annotation.fontSize()}};
    }
    return std::nullopt;
}

// The numbers an annotation stores for an entity's value; none for a value it does not store.
std::optional<std::vector<double>> annotationNumbers(const EntityValue& value)
{
    if (const auto* point = std::get_if<wren::Point>(&value)) return std::vector<double>{point->x, point->y};
    if (const auto* rect = std::get_if<wren::Rect>(&value))
        return std::vector<double>{rect->origin.x, rect->origin.y, rect->size.width, rect->size.height};
    // Points are flattened in pairs: (1, 2), (3, 4) becomes 1, 2, 3, 4, the order in which
    // annotationShape reads a line back.
    if (const auto* points = std::get_if<std::vector<wren::Point>>(&value)) {
        std::vector<double> flat;
        for (const wren::Point& point : *points) {
            flat.push_back(point.x);
            flat.push_back(point.y);
        }
        return flat;
    }
    return std::nullopt;
}

// Texts pass unchecked, and so does a value of a kind that annotationNumbers does not turn into
// numbers.
bool isFiniteValue(const EntityValue& value)
{
    if (const auto* number = std::get_if<double>(&value)) return std::isfinite(*number);
    if (std::holds_alternative<QString>(value)) return true;
    const std::optional<std::vector<double>> numbers = annotationNumbers(value);
    return !numbers || allFinite(*numbers);
}

} // namespace

ParameterizableViewController::ParameterizableViewController(ParameterizableView* view) { setView(view); }

ParameterizableViewController::~ParameterizableViewController()
{
    // The delegate is a raw pointer, so it must not outlast this object. It is cleared only while
    // it still points here: another controller may have taken the overlay over since.
    if (view_ && view_->delegate == this) view_->delegate = nullptr;
}

// The old overlay is released before the new one is taken, so handing in the same overlay again
// leaves it attached. Null only detaches. Nothing is reloaded here; the new overlay shows this
// controller's entities after the next reload calls.
void ParameterizableViewController::setView(ParameterizableView* view)
{
    if (view_ && view_->delegate == this) view_->delegate = nullptr;
    view_ = view;
    if (view_) view_->delegate = this;
}

// ---------------------------------------------------------------- the edited effect

void ParameterizableViewController::setParameterizableObject(std::shared_ptr<ParameterizableValueProtocol> object,
                                                             const QString& owner)
{
    // A new object replaces the edited one whoever owns that. A call without an object counts only
    // from the current owner: if A sets an object, then B sets one, a late clearing by A is
    // ignored and B's stays. When nothing is edited there is no owner to match, and the call
    // returns too.
    if (object) {
        object_ = std::move(object);
        ownerIdentifier_ = owner;
    } else {
        if (ownerIdentifier_ != owner) return;
        object_.reset();
        ownerIdentifier_.reset();
    }
    reloadEffectValues();
}

void ParameterizableViewController::removeParameterizableObject(
    const std::shared_ptr<ParameterizableValueProtocol>& object, const QString& owner)
{
    if (ownerIdentifier_ != owner) return;
    // Objects are compared by id, not by pointer, so another adapter with the same id also removes
    // the edited one.
    if (object && (!object_ || object->id() != object_->id())) return;
    object_.reset();
    ownerIdentifier_.reset();
    reloadEffectValues();
}

// The overlay is not touched: the effect's entities stay on it until reloadEffectValues runs.
// Edits of them are dropped meanwhile, as there is no object to take them.
void ParameterizableViewController::clearEditedObject()
{
    object_.reset();
    ownerIdentifier_.reset();
}

void ParameterizableViewController::reloadEffectValues()
{
    ParameterizableView* overlay = view();
    if (!overlay) return;
    // The anchor goes first, while its entity still exists to be deselected.
    overlay->clearCurrentAnchor();
    overlay->removeEntities([](std::int64_t id) { return id < firstAnnotationId; });
    overlay->setNeedsDisplay();
    // Without an edited object the old entities are still removed above, which is how setting none
    // empties the overlay of effect values.
    if (!object_) return;
    for (const ParameterizableValue& value : object_->values()) {
        // Only rectangles and paths have a shape to edit with the mouse; values of other kinds add
        // no entity.
        if (const auto* rect = std::get_if<wren::Rect>(&value.value)) {
            overlay->addRectEntity(value.keepRatio, value.identifier, effectDrawOptions, *rect);
        } else if (const auto* points = std::get_if<std::vector<wren::Point>>(&value.value)) {
            overlay->addPathEntity(*points, value.identifier, effectDrawOptions);
        }
        overlay->updateEntity(value.identifier, ParameterizableView::effectType, std::nullopt);
    }
}

// Brings the effect entities in line with the object's values after it changed them itself.
void ParameterizableViewController::resyncEffectEntities()
{
    // Entities are changed in place instead of being reloaded, because reloadEffectValues would
    // clear the current anchor in the middle of a drag. A value without an entity is skipped:
    // dynamic_cast of a null pointer gives null.
    ParameterizableView* overlay = view();
    if (!overlay || !object_) return;
    for (const ParameterizableValue& value : object_->values()) {
        BaseEntity* entity = overlay->entity(value.identifier);
        if (const auto* rect = std::get_if<wren::Rect>(&value.value)) {
            if (auto* rectEntity = dynamic_cast<RectEntity*>(entity)) {
                rectEntity->normalizedRect = *rect;
                // The drawn rectangle is derived from the normalised one, so it has to be
                // refreshed after each write to it.
                rectEntity->updateDrawRect();
            }
        } else if (const auto* points = std::get_if<std::vector<wren::Point>>(&value.value)) {
            if (auto* pathEntity = dynamic_cast<PathEntity*>(entity)) {
                pathEntity->points = *points;
                pathEntity->rebuildDrawRects();
            }
        }
        overlay->setNeedsDisplay();
    }
}

// ---------------------------------------------------------------- the annotations

void ParameterizableViewController::reloadAnnotations(const AnnotationSettingsList& annotations)
{
    ParameterizableView* overlay = view();
    if (!overlay) return;
    // The whole list is kept before any entry is passed over. Without an overlay the method has
    // already returned, and the previous list stays.
    reloadedAnnotations_ = annotations;
    overlay->clearCurrentAnchor();
    overlay->removeEntities([](std::int64_t id) { return id >= firstAnnotationId; });
    overlay->setNeedsDisplay();
    // A reload does not carry the selection over. A caller who wants an annotation selected again
    // has to set it after the reload and call syncSelection, since the entity ids are handed out
    // anew.
    setSelectedAnnotation(nullptr);
    syncSelection();
    annotations_.clear();

    // The id advances only when an entity was made, so ids have no gaps but are no list positions:
    // for a line, a broken annotation and a text, the line gets 1000 and the text 1001. Use
    // annotations_ to get from an id to its annotation.
    std::int64_t nextId = firstAnnotationId;
    for (const std::shared_ptr<AnnotationSettings>& annotation : annotations) {
        if (!annotation || !addAnnotationEntity(*overlay, *annotation, nextId)) continue;
        overlay->updateEntity(nextId, annotationEntityType, false);
        annotations_.emplace_back(nextId, annotation);
        ++nextId;
    }
}

bool ParameterizableViewController::addAnnotationEntity(ParameterizableView& overlay,
                                                        const AnnotationSettings& annotation, std::int64_t id)
{
    const std::optional<AnnotationShape> shape = annotationShape(annotation);
    if (!shape) return false;
    // A stored file or a script can hold NaN or infinity; such a shape can be neither drawn nor hit.
    if (!allFinite(shape->numbers)) {
        wren::AppLogger::error("the " + annotation.type.toStdString() +
                               " annotation has values that are not finite numbers: it cannot be edited");
        return false;
    }
    const std::vector<double>& n = shape->numbers;
    switch (shape->kind) {
    case AnnotationShape::Kind::line:
        overlay.addLineEntity({{n[0], n[1]}, {n[2], n[3]}}, id, annotationDrawOptions);
        break;
    case AnnotationShape::Kind::rectangle:
        // The false lets width and height be changed independently, for ellipses as well as
        // rectangles.
        overlay.addRectEntity(false, id, annotationDrawOptions, wren::Rect(n[0], n[1], n[2], n[3]));
        break;
    case AnnotationShape::Kind::text: {
        // Only the frame's size, n[4] and n[5], is used; the entity's origin is the annotation's
        // own position. The frame's x and y merely take part in the check for finite numbers.
        auto text = std::make_unique<TextEntity>(id, annotation.text, wren::Point{n[0], n[1]},
                                                 wren::Size{n[4], n[5]}, n[6]);
        text->drawOptions = annotationDrawOptions;
        // The text entity is built here and not by one of the overlay's add functions, so its
        // change handler is set by hand. The QPointer makes a call after the overlay has gone do
        // nothing.
        text->onSelfupdate = [overlay = QPointer(&overlay)](BaseEntity& entity) {
            if (overlay) reportEntityText(*overlay, entity);
        };
        overlay.addEntity(std::move(text));
        break;
    }
    }
    return true;
}

// The delegate is looked up when the change happens, not when the entity is made, so the text
// reaches whichever controller is attached by then.
void ParameterizableViewController::reportEntityText(ParameterizableView& overlay, BaseEntity& entity)
{
    const auto* text = dynamic_cast<TextEntity*>(&entity);
    if (text && overlay.delegate) overlay.delegate->parameterizableValueDidChange(text->text, text->id);
}

// Holds only annotations that have an entity, in the order of the reload; reloadedAnnotations
// gives the full list.
AnnotationSettingsList ParameterizableViewController::annotationObjects() const
{
    AnnotationSettingsList objects;
    for (const auto& [id, annotation] : annotations_) objects.append(annotation);
    return objects;
}

std::optional<std::int64_t> ParameterizableViewController::annotationId(const AnnotationSettings* annotation) const
{
    // Compares addresses, not contents: two annotations with equal values have different ids, and
    // a copy of one is not found.
    const auto found = std::ranges::find_if(annotations_, [annotation](const auto& pair) {
        return pair.second.get() == annotation;
    });
    if (found == annotations_.end()) return std::nullopt;
    return found->first;
}

std::shared_ptr<AnnotationSettings> ParameterizableViewController::annotationWithId(std::int64_t id) const
{
    const auto found = std::ranges::find_if(annotations_, [id](const auto& pair) { return pair.first == id; });
    return found == annotations_.end() ? nullptr : found->second;
}

void ParameterizableViewController::updateAnnotation(const std::shared_ptr<AnnotationSettings>& annotation)
{
    ParameterizableView* overlay = view();
    if (!overlay || !annotation) return;
    const std::optional<std::int64_t> id = annotationId(annotation.get());
    // Only a text is measured again: other entities already hold the edited geometry.
    if (!id || annotation->type != QLatin1String("text") || annotation->values.size() < 2) return;
    // The frame is measured from the present text, so this must run after the annotation has been
    // changed. Only its size is passed on; the position comes from the first two values.
    const QRectF frame = annotation->textRect();
    if (frame == QRectF()) return;
    overlay->updateTextEntity(annotation->text, *id, {annotation->values[0], annotation->values[1]},
                              {frame.width(), frame.height()}, annotation->fontSize());
}

void ParameterizableViewController::syncSelection()
{
    ParameterizableView* overlay = view();
    if (!overlay) return;
    // The selected annotation decides. If it has no entity, the overlay's selection is left as it
    // is.
    if (const std::shared_ptr<AnnotationSettings> selected = selectedAnnotation()) {
        if (const std::optional<std::int64_t> id = annotationId(selected.get())) overlay->selectEntity(*id);
        return;
    }
    // With no annotation selected, only an annotation's entity is deselected: entity 1002 loses
    // its selection, while effect value 3 keeps it.
    const std::optional<int> selectedEntity = overlay->selectedEntity();
    if (selectedEntity && *selectedEntity >= firstAnnotationId) overlay->clearCurrentAnchor();
}

// ---------------------------------------------------------------- what the overlay reports

void ParameterizableViewController::parameterizableEntityDidSelect(std::optional<std::int64_t> id)
{
    // Selecting an effect value, or nothing, ends the annotation selection. syncSelection leaves a
    // selected effect entity alone, so the click is not undone. annotationsDelegate is not called
    // on this path.
    if (!id || *id < firstAnnotationId) {
        setSelectedAnnotation(nullptr);
        syncSelection();
        return;
    }
    std::shared_ptr<AnnotationSettings> selected = annotationWithId(*id);
    setSelectedAnnotation(selected);
    if (selected && annotationsDelegate) annotationsDelegate->annotationDidSelect(selected);
}

void ParameterizableViewController::parameterizableValueDidChange(const EntityValue& value, std::int64_t id)
{
    // A shape normalised against a rectangle without area gives NaN; it is not written.
    if (!isFiniteValue(value)) {
        wren::AppLogger::error("an edit of entity " + std::to_string(id) + " gave values that are not finite numbers");
        return;
    }
    if (id >= firstAnnotationId) return annotationValueDidChange(value, id);
    // The identifier fits an int here, being below 1000. If update returns false, the entities are
    // not brought in line.
    if (!object_ || !object_->update(int(id), value)) return;
    resyncEffectEntities();
}

void ParameterizableViewController::annotationValueDidChange(const EntityValue& value, std::int64_t id)
{
    const std::optional<std::vector<double>> numbers = annotationNumbers(value);
    const auto* text = std::get_if<QString>(&value);
    // A plain number belongs to no field of an annotation and is dropped before the lookup.
    if (!numbers && !text) return;
    const std::shared_ptr<AnnotationSettings> annotation = annotationWithId(id);
    if (!annotation) return;
    // The values are replaced as a whole, not merged. A text moved to (10, 20) ends up with
    // exactly 10 and 20, the two values updateAnnotation requires; an edit of its wording leaves
    // them untouched.
    if (numbers) annotation->values = *numbers;
    if (text) annotation->text = *text;
    // The entity is measured again before the delegate hears of the change, so the delegate finds
    // overlay and annotation in agreement.
    updateAnnotation(annotation);
    if (annotationsDelegate) annotationsDelegate->annotationsDidChange();
}

} // namespace corvane
