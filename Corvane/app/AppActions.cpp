#include "Corvane/app/AppActions.h"

#include "Corvane/app/AppActionError.h"
#include "Corvane/services/ErrorPresenter.h"
#include "commons/logging/AppLogger.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>

namespace corvane {
namespace {

// The desktop's program for the URL's kind: a mail link by its scheme, a file by its type. None
// known when the desktop's registry has no entry; an empty answer then. Without the registry's
// tool the answer is unknown.
std::optional<QString> desktopHandlerFor(const QUrl& url)
{
    const QString kind = url.isLocalFile() ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                                           : QStringLiteral("x-scheme-handler/") + url.scheme();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), kind});
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

// Qt's own opening succeeds as soon as the desktop's opener has started, even when that finds no
// program: the desktop's registry is asked first.
bool openWithDesktopProgram(const QUrl& url)
{
    if (const std::optional<QString> handler = desktopHandlerFor(url); handler && handler->isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

AppActions::UrlOpener& currentUrlOpener()
{
    static AppActions::UrlOpener opener = openWithDesktopProgram;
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
