#pragma once

#include "CorvaneCore/model/movie/MovieContent.h"

#include <QImage>
#include <QString>

#include <variant>

namespace corvane {

// What a snapshot is made of: the source code of a code snapshot, a picture, or a recording.
// std::monostate stands for any other value a caller may hold, which gives no snapshot.
using SnapshotContent = std::variant<std::monostate, QString, QImage, MovieContent>;

// The content of one still: source code or a picture.
using StillContent = std::variant<QString, QImage>;

} // namespace corvane
