#pragma once

// The overlay's controller until the overlay's issue builds it: no view, and only the selection
// kept.

#include "Corvane/timeline/ParameterizableViewController.h"

namespace corvane {

class StandInOverlayController : public ParameterizableViewController {
public:
    ParameterizableView* view() const override { return nullptr; }
    void reloadAnnotations(const AnnotationSettingsList&) override { selected_.reset(); }
    void reloadEffectValues() override {}
    void clearEditedObject() override {}
    std::shared_ptr<AnnotationSettings> selectedAnnotation() const override { return selected_; }
    void setSelectedAnnotation(std::shared_ptr<AnnotationSettings> annotation) override
    {
        selected_ = std::move(annotation);
    }
    void syncSelection() override {}

private:
    std::shared_ptr<AnnotationSettings> selected_;
};

} // namespace corvane
