#include "Corvane/app/AppActions.h"

#include "commons/logging/AppLogger.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace corvane {

void AppActions::sendMail(const QString& to, const std::optional<QString>& subject)
{
    QUrl url("mailto:" + to, QUrl::StrictMode);
    if (!url.isValid()) {
        wren::AppLogger::error("malformed url: mailto:" + to.toStdString() + " (" + url.errorString().toStdString() + ")");
        return;
    }
    if (subject && !subject->isEmpty()) {
        QUrlQuery query;
        // Fully encoded, so that "&", "=", "+" and "#" of the subject stay part of it.
        query.addQueryItem("subject", QString::fromUtf8(QUrl::toPercentEncoding(*subject)));
        url.setQuery(query);
    }
    QDesktopServices::openUrl(url);
}

void AppActions::showAcknowledgments()
{
    showAcknowledgments(QDir(QCoreApplication::applicationDirPath()));
}

void AppActions::showAcknowledgments(const QDir& folder)
{
    const QFileInfo file(folder.filePath(acknowledgmentsFileName));
    if (!file.isFile()) {
        wren::AppLogger::error("Acknowledgments.rtf not found");
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace corvane
