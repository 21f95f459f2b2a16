#pragma once

#include "Corvane/documents/ContentType.h"

#include <QDateTime>
#include <QString>

namespace corvane {

// The name of a file of the content: "Corvane Snapshot - 2024-05-01 14-03-59.png", "Movie" for
// video; without an extension the name ends with the seconds. Not unique within a second.
QString defaultFileName(ContentType kind, const QString& extension, const QDateTime& date);

} // namespace corvane
