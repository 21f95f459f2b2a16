/*
 * Passes D-Bus activation and open requests on to the SingleInstance, which is also this adaptor's
 * parent and so outlives it; the platform data sent along is ignored.
 */
#include "Corvane/app/DesktopApplicationAdaptor.h"

#include "Corvane/app/SingleInstance.h"

namespace corvane {

DesktopApplicationAdaptor::DesktopApplicationAdaptor(SingleInstance* instance)
    : QDBusAbstractAdaptor(instance), instance_(instance)
{
}

void DesktopApplicationAdaptor::Activate(const QVariantMap&)
{
    instance_->activate();
}

void DesktopApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&)
{
    instance_->open(uris);
}

void DesktopApplicationAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {}

} // namespace corvane
