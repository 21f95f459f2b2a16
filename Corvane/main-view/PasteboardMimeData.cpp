/*
 * Fills a QMimeData from made content and, on destruction, hands the buffers to a pool job.
 */
#include "Corvane/main-view/PasteboardMimeData.h"

#include "platform/system/WorkPools.h"

#include <QThreadPool>
#include <QUrl>

#include <utility>

namespace corvane {

PasteboardMimeData::PasteboardMimeData(const PasteboardContent& content) : held_(content)
{
    for (const auto& [type, bytes] : held_.types) setData(type, bytes);
    if (held_.file) setUrls({QUrl::fromLocalFile(QString::fromStdString(held_.file->string()))});
}

PasteboardMimeData::~PasteboardMimeData()
{
    // The base's references go first; otherwise they could outlast the job's, and the memory would
    // be freed on this thread.
    clear();
    releaseOnLongWorkPool(std::move(held_));
}

void releaseOnLongWorkPool(PasteboardContent content)
{
    if (content.types.empty()) return;
    longWorkPool().start([content = std::move(content)]() mutable { content = PasteboardContent(); });
}

} // namespace corvane
