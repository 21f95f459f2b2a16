/*
 * Fetches clipboard content for a paste, directly from Qt when the clipboard is our own or the
 * platform is not xcb, and otherwise on a worker thread. There typesToRead picks what to ask for
 * from the offered types and contentOf decodes the answers. The outcome travels back in a
 * ClipboardReadJob shared by the thread and the signal connections; once the thread has finished,
 * the receiver's thread turns it into QMimeData and delivers it, or reports the error.
 */
#include "Corvane/services/ClipboardReader.h"

#include "Corvane/services/ErrorPresenter.h"
#include "CorvaneCore/imaging/PictureDecoding.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/TextDecoding.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <expected>
#include <string_view>

namespace corvane {
namespace {

constexpr std::string_view clipboardUriListType = "text/uri-list";
// UTF-8 first; STRING is Latin-1 by the selection protocol.
constexpr std::array<std::string_view, 4> clipboardTextTypes = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                                      "STRING"};
constexpr std::string_view clipboardLatin1TextType = "STRING";

// One read from another program's clipboard, shared by its thread and the GUI thread. Writing to
// `stop` ends the read's waits at once.
struct ClipboardReadJob {
    ClipboardReadJob() : stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~ClipboardReadJob()
    {
        // Runs when the last holder of the shared job lets go, so the descriptor outlives the
        // reading thread's waits and any late stop request.
        if (stop >= 0) ::close(stop);
    }
    ClipboardReadJob(const ClipboardReadJob&) = delete;
    ClipboardReadJob& operator=(const ClipboardReadJob&) = delete;

    void requestStop() const
    {
        if (stop < 0) return;
        const std::uint64_t one = 1;
        // Should the counter be too full to take the write, the descriptor is already readable and
        // the waits end anyway.
        [[maybe_unused]] const auto written = ::write(stop, &one, sizeof one);
    }

    const int stop;
    // Written by the reading thread before it ends, read on the GUI thread after.
    std::expected<ClipboardReader::Content, ClipboardError> result = std::unexpected(ClipboardError::stopped);
};

bool clipboardOffers(const std::vector<std::string>& offered, std::string_view type)
{
    return std::ranges::find(offered, type) != offered.end();
}

std::expected<ClipboardReader::Content, ClipboardError>
readOtherProgramsClipboard(ClipboardReader::Kinds kinds, const QList<QByteArray>& pictureTypes,
                           std::chrono::steady_clock::time_point deadline, int stop)
{
    auto clipboard = X11Clipboard::open();
    if (!clipboard) return std::unexpected(clipboard.error());
    const auto items = clipboard->read(
        [&](const std::vector<std::string>& offered) {
            return ClipboardReader::typesToRead(offered, kinds, pictureTypes);
        },
        deadline, stop);
    if (!items) return std::unexpected(items.error());
    return ClipboardReader::contentOf(*items);
}

void reportUnreadClipboard(ClipboardError error)
{
    if (error == ClipboardError::stopped) return;
    wren::AppLogger::error(error, "readClipboard()", __LINE__);
    presentError(error);
}

} // namespace

std::vector<std::string> ClipboardReader::typesToRead(const std::vector<std::string>& offered, Kinds kinds,
                                                      const QList<QByteArray>& pictureTypes)
{
    std::vector<std::string> types;
    if (clipboardOffers(offered, clipboardUriListType)) types.emplace_back(clipboardUriListType);
    if (kinds == Kinds::filesTextOrPicture) {
        // The search goes through our list, not the owner's, so our order decides: an offer of
        // text/plain and then UTF8_STRING yields UTF8_STRING.
        const auto text = std::ranges::find_if(clipboardTextTypes, [&](std::string_view type) { return clipboardOffers(offered, type); });
        if (text != clipboardTextTypes.end()) {
            // Text comes before a picture in a paste: the picture is never needed.
            types.emplace_back(*text);
            return types;
        }
    }
    const auto isPicture = [&](const std::string& type) {
        return type.starts_with("image/") && pictureTypes.contains(QByteArray::fromStdString(type));
    };
    // PNG is taken without asking pictureTypes; otherwise the first offered image type found there
    // wins. Offers of image/jpeg and then image/png give image/png.
    if (clipboardOffers(offered, "image/png")) {
        types.emplace_back("image/png");
    } else if (const auto picture = std::ranges::find_if(offered, isPicture); picture != offered.end()) {
        types.push_back(*picture);
    }
    return types;
}

ClipboardReader::Content ClipboardReader::contentOf(const std::vector<ClipboardItem>& items)
{
    Content content;
    // The order of the tests matters: STRING is also in clipboardTextTypes and must be caught
    // first to be read as Latin-1, and whatever is neither a file list nor text is tried as a
    // picture. Bytes that do not decode leave the picture null.
    for (const ClipboardItem& item : items) {
        if (item.type == clipboardUriListType) {
            content.uriList = item.bytes;
        } else if (item.type == clipboardLatin1TextType) {
            content.text = QString::fromLatin1(item.bytes);
        } else if (std::ranges::find(clipboardTextTypes, item.type) != clipboardTextTypes.end()) {
            content.text = decodeText(item.bytes);
        } else if (auto picture = pictureOfBytes(item.bytes)) {
            content.picture = std::move(*picture);
        }
    }
    return content;
}

std::unique_ptr<QMimeData> ClipboardReader::mimeDataOf(const Content& content)
{
    auto mime = std::make_unique<QMimeData>();
    // An empty list or a null picture adds no format, but a text that was read is set even when
    // empty, since the optional tells it from no text.
    if (!content.uriList.isEmpty()) mime->setData(QString::fromLatin1(clipboardUriListType.data(), qsizetype(clipboardUriListType.size())), content.uriList);
    if (content.text) mime->setText(*content.text);
    if (!content.picture.isNull()) mime->setImageData(content.picture);
    return mime;
}

void ClipboardReader::read(QObject& receiver, Kinds kinds, Delivery deliver)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || clipboard->ownsClipboard()) {
        if (const QMimeData* held = clipboard->mimeData()) deliver(*held);
        return;
    }

    auto job = std::make_shared<ClipboardReadJob>();
    const QList<QByteArray> pictureTypes = QImageReader::supportedMimeTypes();
    // Fixed before the thread starts, so the time the thread takes to get going counts against the
    // 2000 ms.
    const auto until = std::chrono::steady_clock::now() + deadline;
    QThread* thread = QThread::create([job, kinds, pictureTypes, until] {
        job->result = readOtherProgramsClipboard(kinds, pictureTypes, until, job->stop);
    });
    // A paste whose receiver has gone, or that the quit overtakes, ends at once.
    QObject::connect(&receiver, &QObject::destroyed, thread, [job] { job->requestStop(); });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, thread, [job] { job->requestStop(); });
    // The ending thread emits finished while the receiver lives in another, so the call is queued
    // to the receiver's thread, after job->result was written. The receiver as context also drops
    // the delivery when it is destroyed first.
    QObject::connect(thread, &QThread::finished, &receiver, [job, deliver = std::move(deliver)] {
        if (!job->result) return reportUnreadClipboard(job->result.error());
        deliver(*mimeDataOf(*job->result));
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace corvane
