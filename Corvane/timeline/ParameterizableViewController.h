#pragma once

// The controller of the editing overlay (see ParameterizableView).

#include "Corvane/settings/AnnotationSettings.h"

#include <memory>

namespace corvane {

class ParameterizableView;

class ParameterizableViewController {
public:
    virtual ~ParameterizableViewController() = default;

    // The overlay it drives; none before the main view connects it.
    virtual ParameterizableView* view() const = 0;

    // Replaces the annotation shapes by one per annotation and clears the selection.
    virtual void reloadAnnotations(const AnnotationSettingsList& annotations) = 0;
    // Replaces the effect shapes by those of the edited effect; none without one.
    virtual void reloadEffectValues() = 0;
    // Forgets the edited effect and its owner.
    virtual void clearEditedObject() = 0;

    // The annotation selected on the overlay; none when nothing is.
    virtual std::shared_ptr<AnnotationSettings> selectedAnnotation() const = 0;
    virtual void setSelectedAnnotation(std::shared_ptr<AnnotationSettings> annotation) = 0;
    // Selects the shape of the selected annotation on the overlay.
    virtual void syncSelection() = 0;
};

} // namespace corvane
