#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

namespace corvane {

// The image of the application's icon set under that name, drawn at its own size or fitted into
// `size` keeping its proportions (growing when the size is larger). A template image is drawn in
// the text colour of the application's palette, so it reads on dark and light backgrounds. A
// name outside the set logs "cannot find image named '<name>" and gives a null image.
QImage image(const QString& name, std::optional<QSizeF> size = std::nullopt, bool isTemplate = false);

// The natural size of the image under that name; an empty size when there is none.
QSizeF imageSize(const QString& name);

} // namespace corvane
