#pragma once

#include <QString>

namespace corvane {

// The longest text an annotation holds, in UTF-16 units: far more than any label over a picture,
// and far less than what freezes the window while it is laid out and measured (a text of
// megabytes took seconds and gigabytes, and the renderer then dropped it).
inline constexpr qsizetype maximumAnnotationTextLength = 16 * 1024;

// "An annotation's text holds at most 16384 characters."
inline QString annotationTextTooLongMessage()
{
    return QStringLiteral("An annotation's text holds at most %1 characters.").arg(maximumAnnotationTextLength);
}

} // namespace corvane
