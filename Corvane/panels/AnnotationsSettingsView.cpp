/*
 * Shows a bar whose switch edits the "hasAnnotations" setting; the base sets up the title and
 * switch first, and binding and unbinding name the same control and property, "value".
 */
#include "Corvane/panels/AnnotationsSettingsView.h"

#include "Corvane/controls/ValueBinding.h"

namespace corvane {

void AnnotationsSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(QStringLiteral("Annotations"));
    hasTitleSwitch = true;
    titleSwitch->show();
}

void AnnotationsSettingsView::bindSettings()
{
    if (!settingsObject) return;
    bindFollowingValue(*titleSwitch, QStringLiteral("value"), *settingsObject, QStringLiteral("hasAnnotations"));
}

void AnnotationsSettingsView::unbindSettings()
{
    unbindValue(*titleSwitch, QStringLiteral("value"));
}

} // namespace corvane
