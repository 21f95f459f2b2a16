// Feeds arbitrary text to the reader of the application's URLs ("corvane:?text=..." and
// "?pasteboard=..."), which any program on the desktop can send. The text of a text request,
// sent again as base64, asks for the same text.
#include "Corvane/app/AppUrlRequest.h"
#include "commons/logging/AppLogger.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    // Texts that do not decode are logged; the system log need not hear of each one.
    wren::AppLogger::setLevel(wren::LogLevel::severe);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QUrl> urls{QUrl(text), QUrl(QStringLiteral("corvane:?text=") + text)};
    for (const QList<QUrl>& list : {urls, QList<QUrl>{urls[1]}}) {
        const auto request = corvane::appUrlRequest(list);
        if (!request) continue;
        if (const auto* asked = std::get_if<corvane::TextRequest>(&*request)) {
            const QUrl again(QStringLiteral("corvane:?text=") + QString::fromLatin1(asked->text.toUtf8().toBase64()));
            if (corvane::appUrlRequest({again}) != request) std::abort();
        }
    }
    return 0;
}
