/*
 * Gives a captured asset a one-line text form, its path turned into a percent-encoded file URL: a
 * space becomes %20.
 */
#include "CorvaneCore/capture/CapturedAssetInfo.h"

#include <QString>
#include <QUrl>

namespace corvane {

std::string CapturedAssetInfo::description() const
{
    const QUrl fileUrl = QUrl::fromLocalFile(QString::fromStdString(url.string()));
    return "<CapturedAssetInfo assetType=" + std::string(rawValue(assetType)) + ", url=" +
           fileUrl.toEncoded().toStdString() + ">";
}

} // namespace corvane
