#pragma once

#include "CorvaneCore/model/coding/Json.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

#include <QSize>

#include <optional>

namespace corvane {

// The stored look (a snapshot attributes' JSON) decoded for a preview shown in a view of `shown`
// device pixels: its background picture and logo no larger than that view needs of them, the
// logo's scale grown by what its picture shrank, so that it is laid out as before. Its other
// pictures (the overlay's, whose shapes are in its pixels) are read whole. A 16384-pixel square
// background is then a few megabytes instead of a gigabyte; a look applied to a document is read
// whole. None when the look does not decode.
std::optional<SnapshotAttributes> previewLookOf(const Json& stored, QSize shown);

} // namespace corvane
