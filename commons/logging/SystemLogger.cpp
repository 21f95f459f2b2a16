/*
 * Passes entries to syslog at a priority chosen by the method called, between openlog in the
 * constructor and closelog in the destructor. That connection belongs to the whole process, not to
 * one object.
 */
#include "commons/logging/SystemLogger.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <syslog.h>

namespace wren {

SystemLogger::SystemLogger(std::string subsystem) : subsystem_(std::move(subsystem))
{
    // openlog keeps the pointer: subsystem_ lives as long as this back end.
    openlog(subsystem_.c_str(), LOG_PID, LOG_USER);
}

SystemLogger::~SystemLogger() { closelog(); }

void SystemLogger::debug(std::string_view message) { write(LOG_DEBUG, message); }
void SystemLogger::info(std::string_view message) { write(LOG_INFO, message); }
void SystemLogger::error(std::string_view message) { write(LOG_ERR, message); }

void SystemLogger::write(int priority, std::string_view message)
{
    // The precision of "%.*s" is an int, so a longer message is cut at INT_MAX bytes. The fixed
    // format keeps percent signs in the message literal, and the precision is needed because a
    // view has no terminating null.
    const int length = message.size() > INT_MAX ? INT_MAX : static_cast<int>(message.size());
    syslog(priority, "%.*s", length, message.data());
}

std::string SystemLogger::defaultSubsystem()
{
    // Without an application object or a domain, the process name is used. Domain "example.org"
    // and name "viewer" give "example.org.viewer".
    if (QCoreApplication::instance()) {
        const QString domain = QCoreApplication::organizationDomain();
        if (!domain.isEmpty()) return (domain + "." + QCoreApplication::applicationName()).toStdString();
    }
    return program_invocation_short_name;
}

} // namespace wren
