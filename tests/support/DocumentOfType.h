/*
 * Builds a small in-memory document for each content type, so that a test can pick a kind without
 * preparing content itself.
 */
#pragma once

#include "Corvane/documents/CorvaneDocument.h"

#include <QImage>
#include <QString>

#include <memory>

namespace corvane::testing {

// A document without package holding content of that kind; it renders no thumbnail.
inline std::shared_ptr<CorvaneDocument> makeDocument(ContentType type)
{
    auto document = std::make_shared<CorvaneDocument>();
    // Set before the content, so that no content is ever there with another renderer.
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    switch (type) {
    case ContentType::none: break;
    case ContentType::text: (void)document->setContent(QStringLiteral("let x = 1")); break;
    case ContentType::image: {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        (void)document->setContent(picture);
        break;
    }
    // A default-made movie content: the kind is set, with no movie named here.
    case ContentType::video: (void)document->setContent(MovieContent()); break;
    }
    return document;
}

} // namespace corvane::testing
