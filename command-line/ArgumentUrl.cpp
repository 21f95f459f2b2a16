/*
 * Checks the file system before URL syntax, so an existing file whose name also reads as a URL is
 * taken as the file.
 */
#include "command-line/ArgumentUrl.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

std::optional<QUrl> argumentUrl(const std::string& argument)
{
    if (argument.empty()) return std::nullopt;
    const QString text = QString::fromStdString(argument);
    const QFileInfo file(text);
    if (file.exists()) return QUrl::fromLocalFile(file.absoluteFilePath());
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) return std::nullopt;
    return url;
}

} // namespace corvane
