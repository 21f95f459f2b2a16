/*
 * Turns the stored bytes of a document's settings into settings the editor can work with, and
 * records what that cost. The bytes become a JSON tree, which is weeded item by item, decoded as a
 * whole, then repaired in place; a failed parse or decode ends in the built-in default look. The
 * repair steps share no state: each changes the settings and returns its own SettingsLeftOut, and
 * add() merges these in the order they ran. The merged counts feed the user's notice, the lines
 * the log.
 */
#include "Corvane/documents/LoadedSettings.h"

#include "Corvane/settings/AnnotationTextLimit.h"
#include "Corvane/settings/PropertyListBridge.h"
#include "Corvane/settings/SubtitleTextLimit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace corvane {
namespace {

bool allFinite(std::initializer_list<double> numbers)
{
    return std::ranges::all_of(numbers, [](double number) { return std::isfinite(number); });
}

bool hasFiniteBorder(const BorderAttributes& border) { return allFinite({border.width, border.cornerRadius}); }

// A numeric member added to annotations has to join these checks, or a NaN or infinity in it gets
// past this step.
bool isFiniteAnnotation(const AnnotationAttributes& annotation)
{
    return std::ranges::all_of(annotation.values, [](double value) { return std::isfinite(value); })
        && allFinite({annotation.start.value, annotation.duration.value, annotation.font.size})
        && hasFiniteBorder(annotation.borderAttributes);
}

bool isFiniteShape(const OverlayShape& shape)
{
    return shape.hasFiniteCorners() && hasFiniteBorder(shape.borderAttributes);
}

} // namespace

SettingsLeftOut leaveOutNonFiniteShapes(SnapshotSettings& settings)
{
    SettingsLeftOut leftOut;
    if (!settings.snapshotAttributes) return leftOut;
    SnapshotAttributes& look = *settings.snapshotAttributes;

    std::size_t stored = 0; // the annotation's place in the file
    std::erase_if(look.annotationsAttributes.annotations, [&](const AnnotationAttributes& annotation) {
        // Counted before the test, so kept and dropped annotations both advance it: when the first
        // and third of three are dropped, the lines say 0 and 2.
        const std::size_t place = stored++;
        if (isFiniteAnnotation(annotation)) return false;
        ++leftOut.nonFiniteAnnotations;
        leftOut.logLines.push_back("annotation " + std::to_string(place) + " (" + std::string(toText(annotation.type))
                          + ") left out: it holds a number that is not finite");
        return true;
    });

    OverlayAttributes& overlay = look.overlayAttributes;
    if (!isFiniteShape(overlay.outerShape)) {
        overlay.outerShape = OverlayShape();
        ++leftOut.nonFiniteOverlayShapes;
        leftOut.logLines.emplace_back("overlay outer shape left out: it holds a number that is not finite");
    }
    const auto before = overlay.innerShapes.size();
    std::erase_if(overlay.innerShapes, [](const OverlayShape& shape) { return !isFiniteShape(shape); });
    // One line covers the whole group, unlike annotations: with 5 shapes of which 2 fail, dropped
    // is 5 - 3 = 2, and the log grows by one line.
    if (const auto dropped = before - overlay.innerShapes.size(); dropped > 0) {
        leftOut.nonFiniteOverlayShapes += int(dropped);
        leftOut.logLines.push_back(std::to_string(dropped) + " overlay inner shape(s) left out: they hold numbers that are not finite");
    }
    return leftOut;
}

SettingsLeftOut leaveOutOverlongAnnotationTexts(SnapshotSettings& settings)
{
    SettingsLeftOut leftOut;
    if (!settings.snapshotAttributes) return leftOut;
    std::size_t stored = 0;
    std::erase_if(settings.snapshotAttributes->annotationsAttributes.annotations, [&](const AnnotationAttributes& annotation) {
        const std::size_t place = stored++;
        // UTF-8 bytes are at least as many as UTF-16 units: only a long one is counted again.
        if (annotation.text.size() <= std::size_t(maximumAnnotationTextLength)) return false;
        // Bytes overstate the length of non-ASCII text: an é is two bytes but one unit, so a text
        // over the limit in bytes may still be kept.
        const qsizetype length = QString::fromStdString(annotation.text).size();
        if (length <= maximumAnnotationTextLength) return false;
        ++leftOut.overlongAnnotationTexts;
        leftOut.logLines.push_back("annotation " + std::to_string(place) + " left out: its text of " + std::to_string(length)
                          + " characters is longer than " + std::to_string(maximumAnnotationTextLength));
        return true;
    });
    return leftOut;
}

// A counter added to the struct needs a line here too, or its value is lost when steps are merged.
// The other's log lines go after those already held, which keeps them in step order.
void SettingsLeftOut::add(SettingsLeftOut other)
{
    nonFiniteAnnotations += other.nonFiniteAnnotations;
    overlongAnnotationTexts += other.overlongAnnotationTexts;
    nonFiniteOverlayShapes += other.nonFiniteOverlayShapes;
    unreadableItems += other.unreadableItems;
    impossibleTimes += other.impossibleTimes;
    mendedTimes += other.mendedTimes;
    unreadableSettings = unreadableSettings || other.unreadableSettings;
    cutSubtitleTexts += other.cutSubtitleTexts;
    logLines.insert(logLines.end(), std::make_move_iterator(other.logLines.begin()),
                    std::make_move_iterator(other.logLines.end()));
}

SettingsLeftOut cutOverlongSubtitleTexts(SnapshotSettings& settings)
{
    SettingsLeftOut leftOut;
    if (!settings.movieAttributes) return leftOut;
    std::size_t place = 0;
    for (SubtitleAttributes& subtitle : settings.movieAttributes->subtitlesAttributes.subtitles) {
        const std::size_t stored = place++;
        // UTF-8 bytes are at least as many as UTF-16 units: only a long one is counted again.
        if (subtitle.text.size() <= std::size_t(maximumSubtitleTextLength)) continue;
        const QString text = QString::fromStdString(subtitle.text);
        if (text.size() <= maximumSubtitleTextLength) continue;
        // The local text stays uncut, so the log line below reports the length before the cut.
        subtitle.text = subtitleTextWithinLimit(text).toStdString();
        ++leftOut.cutSubtitleTexts;
        leftOut.logLines.push_back("subtitle " + std::to_string(stored) + " cut: its text of "
                                   + std::to_string(text.size()) + " characters is longer than "
                                   + std::to_string(maximumSubtitleTextLength));
    }
    return leftOut;
}

SettingsLeftOut leaveOutWhatCannotBeShown(SnapshotSettings& settings)
{
    // Goes first, so an annotation with an infinite start is gone before times are mended and is
    // counted once, as non-finite. Likewise, a subtitle that the mending drops is never counted as
    // cut.
    SettingsLeftOut leftOut = leaveOutNonFiniteShapes(settings);
    leftOut.add(leaveOutOverlongAnnotationTexts(settings));
    leftOut.add(mendSegmentTimes(settings));
    leftOut.add(cutOverlongSubtitleTexts(settings));
    return leftOut;
}

namespace {

// The reason goes only to the log; the flag is what makes leftOutNotice() tell the user. All
// counts start at zero.
LoadedSettings defaultLook(std::string why)
{
    LoadedSettings loaded{SnapshotSettings::makeBuiltInDefault(), {}};
    loaded.leftOut.unreadableSettings = true;
    loaded.leftOut.logLines.push_back("settings left out, the default look is used: " + why);
    return loaded;
}

} // namespace

LoadedSettings readLoadedSettings(std::string_view bytes)
{
    auto tree = jsonFromPropertyList(bytes);
    if (!tree) return defaultLook(errorDescription(tree.error()) + " " + errorFailureReason(tree.error()).value_or(""));
    // Has to come before the decoding, which takes the tree as a whole: one bad subtitle left in
    // it would cost the document all its settings.
    SettingsLeftOut leftOut = leaveOutUnreadableItems(*tree);
    SnapshotSettings settings;
    if (auto decoded = decodeValue(*tree, settings); !decoded) {
        // Nothing of them is used: what was left out item by item is not told again.
        const DecodingError& error = decoded.error();
        return defaultLook(errorDescription(error) + " " + errorFailureReason(error).value_or(""));
    }
    // These checks read numbers and text lengths from the typed settings, so they have to follow
    // the decoding.
    leftOut.add(leaveOutWhatCannotBeShown(settings));
    giveEffectsTheirDefaultPlaces(settings);
    return {std::move(settings), std::move(leftOut)};
}

std::optional<PresentableError> leftOutNotice(const SettingsLeftOut& leftOut)
{
    if (leftOut.empty()) return std::nullopt;
    std::string reasons;
    // Joins one sentence per kind of loss, with a space between them. Counts of 1 and 3 give "1
    // annotation holds ..." followed by "3 overlay shapes hold ..."; a zero adds nothing.
    const auto add = [&reasons](int count, const std::string& one, const std::string& many) {
        if (count == 0) return;
        if (!reasons.empty()) reasons += ' ';
        reasons += count == 1 ? "1 " + one : std::to_string(count) + " " + many;
    };
    add(leftOut.nonFiniteAnnotations, "annotation holds a number that is not finite.",
        "annotations hold numbers that are not finite.");
    const std::string limit = std::to_string(maximumAnnotationTextLength);
    add(leftOut.overlongAnnotationTexts, "annotation has a text longer than " + limit + " characters.",
        "annotations have a text longer than " + limit + " characters.");
    add(leftOut.nonFiniteOverlayShapes, "overlay shape holds a number that is not finite.",
        "overlay shapes hold numbers that are not finite.");
    add(leftOut.unreadableItems, "annotation, effect or subtitle could not be read.",
        "annotations, effects or subtitles could not be read.");
    add(leftOut.impossibleTimes, "effect, subtitle or annotation has a time that is not a number.",
        "effects, subtitles or annotations have times that are not numbers.");
    add(leftOut.mendedTimes, "time range was reversed or began before the movie, and was put in order.",
        "time ranges were reversed or began before the movie, and were put in order.");
    const std::string subtitleLimit = std::to_string(maximumSubtitleTextLength);
    add(leftOut.cutSubtitleTexts,
        "subtitle had a text longer than " + subtitleLimit + " characters: it was cut to that length.",
        "subtitles had a text longer than " + subtitleLimit + " characters: they were cut to that length.");
    // Has its own ending, because saying that the rest opened as saved would be untrue of settings
    // replaced by the default look. A record straight from defaultLook() has no reasons before
    // this point.
    if (leftOut.unreadableSettings) {
        if (!reasons.empty()) reasons += ' ';
        reasons += "Its settings could not be read: it opened with the default look. "
                   "Its content opened as it was saved.";
        return PresentableError{"Some of this document could not be opened and was left out.", reasons};
    }
    // At least one sentence is present here, since each counter that empty() tests has its add()
    // call above. A new counter without one could leave this message without a cause.
    return PresentableError{"Some of this document could not be opened and was left out.",
                            reasons + " The rest of the document opened as it was saved."};
}

// Separate from leftOutNotice() because reading the settings orders the trim only against zero and
// its own other end; this case also depends on the movie's length.
PresentableError trimPastMovieEndNotice()
{
    return PresentableError{"Some of this document could not be opened and was left out.",
                            "Its trim began after the end of the movie and kept nothing of it: the trim was left "
                            "out, and the whole movie is shown. The rest of the document opened as it was saved."};
}

} // namespace corvane
