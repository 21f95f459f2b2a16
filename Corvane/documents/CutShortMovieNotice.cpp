/*
 * Builds the notice by adding one sentence per cut-short file and ending with a fixed closing
 * line, which is all the reasons hold when the list is empty.
 */
#include "Corvane/documents/CutShortMovieNotice.h"

#include <cstdio>
#include <string>

namespace corvane {
namespace {

std::string seconds(RationalTime time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", time.seconds());
    return text;
}

std::string nameOf(const QUrl& url, const MovieContent& content)
{
    if (content.audioCommentAssetUrl == url) return "Its microphone recording";
    if (content.videoCommentAssetUrl == url) return "Its camera recording";
    // Reached by any URL that matches neither comment recording.
    return "Its movie";
}

} // namespace

PresentableError cutShortMovieNotice(const std::vector<CutShortMovieFile>& files, const MovieContent& content)
{
    std::string reasons;
    for (const CutShortMovieFile& file : files) {
        reasons += nameOf(file.url, content) + " was cut short: only its first " + seconds(file.readable);
        // The total appears only when it exceeds the readable part: 12.5 of 60 seconds reads
        // "12.50 s of 60.00 s".
        if (file.whole > file.readable) reasons += " of " + seconds(file.whole);
        reasons += " can be played. ";
    }
    return PresentableError{"Some of this document could not be opened and was left out.",
                            reasons + "The rest of the document opened as it was saved."};
}

} // namespace corvane
