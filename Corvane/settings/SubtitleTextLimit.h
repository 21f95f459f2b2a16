#pragma once

#include <QString>

namespace corvane {

// The longest text a subtitle holds, in UTF-16 units: pages more than any line under a movie,
// and far less than what freezes the window while it is laid out (a text of megabytes took
// seconds and gigabytes on opening and again on Play).
inline constexpr qsizetype maximumSubtitleTextLength = 16 * 1024;

// The text cut to what a subtitle holds, never inside a surrogate pair.
inline QString subtitleTextWithinLimit(const QString& text)
{
    if (text.size() <= maximumSubtitleTextLength) return text;
    qsizetype length = maximumSubtitleTextLength;
    if (text.at(length - 1).isHighSurrogate()) --length;
    return text.left(length);
}

// "A subtitle's text holds at most 16384 characters: the rest was cut."
inline QString subtitleTextCutMessage()
{
    return QStringLiteral("A subtitle's text holds at most %1 characters: the rest was cut.")
        .arg(maximumSubtitleTextLength);
}

} // namespace corvane
