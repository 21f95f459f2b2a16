#include "Corvane/app/AppActions.h"

#include "Corvane/app/AppActionError.h"
#include "Corvane/services/ErrorPresenter.h"
#include "commons/logging/AppLogger.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace corvane {
namespace {

AppActions::UrlOpener& currentUrlOpener()
{
    static AppActions::UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// A desktop without a program for the URL opens nothing and says nothing: the user is told.
void openUrlOrTell(const QUrl& url, AppActionError error, const char* function, int line)
{
    if (currentUrlOpener()(url)) return;
    wren::AppLogger::error(error, function, line);
    presentError(error);
}

} // namespace

AppActions::UrlOpener AppActions::setUrlOpener(UrlOpener opener)
{
    return std::exchange(currentUrlOpener(), std::move(opener));
}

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
    openUrlOrTell(url, AppActionError::noMailProgram, "sendMail(to:subject:)", __LINE__);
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
    openUrlOrTell(QUrl::fromLocalFile(file.absoluteFilePath()), AppActionError::noAcknowledgmentsViewer,
                  "showAcknowledgments()", __LINE__);
}

} // namespace corvane
