#pragma once

// Decides what the overlay shows and carries every edit made on it back into the model: the
// values of the effect segment selected on the timeline, through its adapter, and the annotations
// the main view hands over, written into the annotation objects.

#include "Corvane/settings/AnnotationSettings.h"
#include "Corvane/timeline/ParameterizableValue.h"
#include "Corvane/timeline/ParameterizableView.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {

// What the controller tells the main view.
class ParameterizableViewAnnotationsDelegate {
public:
    virtual ~ParameterizableViewAnnotationsDelegate() = default;
    virtual void annotationDidSelect(const std::shared_ptr<AnnotationSettings>& annotation) = 0;
    // The annotations' values or texts changed: the settings are to be stored.
    virtual void annotationsDidChange() = 0;
};

class ParameterizableViewController : public ParameterizableViewDelegate {
public:
    ParameterizableViewController() = default;
    // Becomes the overlay's delegate.
    explicit ParameterizableViewController(ParameterizableView* view);
    ~ParameterizableViewController() override;

    // The overlay it drives; none when it has gone.
    virtual ParameterizableView* view() const { return view_; }
    void setView(ParameterizableView* view);
    ParameterizableViewAnnotationsDelegate* annotationsDelegate = nullptr;

    // --- the edited effect
    // With an object: it becomes the edited one, owned by `owner`. With none: the owner's object,
    // if it is the edited one, goes.
    void setParameterizableObject(std::shared_ptr<ParameterizableValueProtocol> object, const QString& owner);
    // The owner's object goes when it is the given one, or when none is given.
    void removeParameterizableObject(const std::shared_ptr<ParameterizableValueProtocol>& object, const QString& owner);
    const std::shared_ptr<ParameterizableValueProtocol>& object() const { return object_; }
    const std::optional<QString>& ownerIdentifier() const { return ownerIdentifier_; }
    // Forgets the edited effect and its owner.
    virtual void clearEditedObject();
    // Replaces the effect entities by those of the edited object's values.
    virtual void reloadEffectValues();

    // --- the annotations
    // Replaces the annotation entities by one per annotation (ids from 1000) and clears the
    // selection. An annotation without the values of its kind, or with values that are not
    // finite, gets no entity.
    virtual void reloadAnnotations(const AnnotationSettingsList& annotations);
    AnnotationSettingsList annotationObjects() const;
    // The list last handed to reloadAnnotations, those without an entity ("draw" ones, broken
    // ones) included: what the overlay was asked to show.
    const AnnotationSettingsList& reloadedAnnotations() const { return reloadedAnnotations_; }
    const std::vector<std::pair<std::int64_t, std::shared_ptr<AnnotationSettings>>>& annotations() const
    {
        return annotations_;
    }
    // Measures a text annotation again and updates its entity.
    virtual void updateAnnotation(const std::shared_ptr<AnnotationSettings>& annotation);
    virtual std::shared_ptr<AnnotationSettings> selectedAnnotation() const { return selectedAnnotation_; }
    virtual void setSelectedAnnotation(std::shared_ptr<AnnotationSettings> annotation)
    {
        selectedAnnotation_ = std::move(annotation);
    }
    // Selects the entity of the selected annotation on the overlay.
    virtual void syncSelection();

    // --- ParameterizableViewDelegate
    void parameterizableValueDidChange(const EntityValue& value, std::int64_t id) override;
    void parameterizableEntityDidSelect(std::optional<std::int64_t> id) override;

    // A text entity's change handler: its text goes to the overlay's delegate.
    static void reportEntityText(ParameterizableView& overlay, BaseEntity& entity);

private:
    static bool addAnnotationEntity(ParameterizableView& overlay, const AnnotationSettings& annotation,
                                    std::int64_t id);
    void resyncEffectEntities();
    void annotationValueDidChange(const EntityValue& value, std::int64_t id);
    std::optional<std::int64_t> annotationId(const AnnotationSettings* annotation) const;
    std::shared_ptr<AnnotationSettings> annotationWithId(std::int64_t id) const;

    QPointer<ParameterizableView> view_;
    std::shared_ptr<ParameterizableValueProtocol> object_;
    std::optional<QString> ownerIdentifier_;
    std::vector<std::pair<std::int64_t, std::shared_ptr<AnnotationSettings>>> annotations_;
    AnnotationSettingsList reloadedAnnotations_;
    std::shared_ptr<AnnotationSettings> selectedAnnotation_;
};

} // namespace corvane
