/*
 * Lets one process per session bus own a name and serve calls, while later starts pass their URLs
 * to it and leave. The caller runs claim first and acts on the role: only a second start goes on
 * to handOver, which sends one blocking call to the name's owner. In the first instance, bus calls
 * end in activate or open, which run the handlers given at construction.
 */
#include "Corvane/app/SingleInstance.h"

#include "Corvane/app/DesktopApplicationAdaptor.h"
#include "commons/logging/AppLogger.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

#include <iostream>

#include <utility>

namespace corvane {
namespace {

constexpr const char* applicationInterface = "org.freedesktop.Application";

void logAlone(const QString& why)
{
    wren::AppLogger::error("Corvane runs without the single-instance check: " + why.toStdString());
}

} // namespace

std::string SingleInstance::notStartedReason(const QString& busError) const
{
    std::string holder = "a program";
    // The bus itself is asked for the owner's process, so this works even when the owner does not
    // answer. If the name has lost its owner by now, the reply is invalid and the text names no
    // process.
    if (const auto pid = connection_.interface()->servicePid(serviceName); pid.isValid())
        holder += " (process " + std::to_string(pid.value()) + ")";
    return "Corvane did not start: " + holder + " holds the name " + serviceName +
           " on the session bus and did not take the request to show Corvane's window (" + busError.toStdString() +
           "). Quit that program, or the Corvane that does not answer, and start Corvane again.";
}

std::string errorDescription(SingleInstanceError error)
{
    switch (error) {
    case SingleInstanceError::handOverFailed: return "Corvane is already running but did not answer.";
    }
    return "Unknown single-instance error.";
}

std::optional<std::string> errorFailureReason(SingleInstanceError error)
{
    switch (error) {
    case SingleInstanceError::handOverFailed:
        return "The running instance did not take the request on the session bus.";
    }
    return std::nullopt;
}

SingleInstance::SingleInstance(QDBusConnection connection, Handlers handlers, QObject* parent)
    : QObject(parent), connection_(std::move(connection)), handlers_(std::move(handlers))
{
}

SingleInstance::Role SingleInstance::claim()
{
    if (!connection_.isConnected()) {
        logAlone("no session bus (" + connection_.lastError().message() + ").");
        return Role::alone;
    }
    // The object is in place before the name appears, so that a start racing this one finds it.
    new DesktopApplicationAdaptor(this);
    if (!connection_.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        logAlone(QStringLiteral("the object path %1 is taken.").arg(objectPath));
        return Role::alone;
    }
    // Without queueing, a taken name is reported at once instead of leaving this process in line
    // for it. Without replacement, a later start cannot take the name from the first.
    const auto reply = connection_.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                                                QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means the request itself failed, not that the name is taken, so nobody is
    // known to hand over to.
    if (!reply.isValid()) {
        connection_.unregisterObject(objectPath);
        logAlone("the bus name could not be requested (" + reply.error().message() + ").");
        return Role::alone;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) return Role::first;
    connection_.unregisterObject(objectPath);
    return Role::second;
}

std::expected<void, SingleInstanceError> SingleInstance::handOver(const QList<QUrl>& urls) const
{
    const QVariantMap platformData;
    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, applicationInterface, "Activate");
        call << platformData;
    } else {
        QStringList uris;
        for (const QUrl& url : urls) uris.append(url.toString(QUrl::FullyEncoded));
        call = QDBusMessage::createMethodCall(serviceName, objectPath, applicationInterface, "Open");
        call << uris << platformData;
    }
    // Blocks until the answer, an error or the call's timeout; the last two both arrive as
    // something other than a ReplyMessage.
    const QDBusMessage reply = connection_.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        wren::AppLogger::error("Handing over to the running Corvane failed: " + reply.errorMessage().toStdString());
        // The program ends without a window: whoever started it learns why where they look first.
        std::cerr << notStartedReason(reply.errorMessage()) << std::endl;
        return std::unexpected(SingleInstanceError::handOverFailed);
    }
    return {};
}

void SingleInstance::activate() const
{
    if (handlers_.activate) handlers_.activate();
}

void SingleInstance::open(const QStringList& uris) const
{
    QList<QUrl> urls;
    // A malformed URI becomes an invalid QUrl but keeps its place in the list handed to the
    // handler.
    for (const QString& uri : uris) urls.append(QUrl(uri, QUrl::StrictMode));
    if (handlers_.open) handlers_.open(urls);
}

} // namespace corvane
