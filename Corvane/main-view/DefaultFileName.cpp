/*
 * Joins a fixed word, the date to the second and an optional extension; hyphens in the time avoid
 * colons, which Windows file names cannot hold.
 */
#include "Corvane/main-view/DefaultFileName.h"

namespace corvane {

QString defaultFileName(ContentType kind, const QString& extension, const QDateTime& date)
{
    const QString word = kind == ContentType::video ? QStringLiteral("Movie") : QStringLiteral("Snapshot");
    QString name = QStringLiteral("Corvane %1 - %2").arg(word, date.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
    return name;
}

} // namespace corvane
