/*
 * Carries one snapshot from the parsed options to the written PNG. The run settles the look, reads
 * the content, checks a text's size, sets the language, renders, and only then creates the output.
 * Each step returns an expected value, and the first failure ends the run with its CommandExit.
 * Entries that are merely unusable, such as an unknown language, cost a message and the run goes
 * on. The content is moved into the renderer, so nothing may read it afterwards.
 */
#include "command-line/SnapshotCommand.h"

#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/imaging/PngData.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"
#include "command-line/FileOutput.h"
#include "command-line/LookAssembly.h"
#include "command-line/PasteboardOutput.h"
#include "command-line/StandardError.h"
#include "platform/graphics/RasterBufferPool.h"

#include <algorithm>

namespace corvane {
namespace {

std::string describe(const PropertyListError& error)
{
    std::string text = errorDescription(error);
    if (const auto reason = errorFailureReason(error)) text += " " + *reason;
    return text;
}

// The look, after printing what was dropped to make it.
template <class Attribute>
Attribute takeMessages(AssembledLook<Attribute> look)
{
    for (const auto& message : look.messages) printMessage(message);
    return std::move(look.value);
}

// The language to highlight with: a language or alias of the highlighter, else none, which has
// the language detected.
std::string knownLanguage(const std::string& language)
{
    // No language asked for is no mistake, so it passes without a message.
    if (language.empty()) return language;
    if (SyntaxHighlight::shared().knowsLanguage(QString::fromStdString(language))) return language;
    printMessage("Ignoring --language \"" + printableText(language, quotedArgumentLength) +
                 "\": unknown language; the language is detected.");
    return {};
}

} // namespace

CommandResult SnapshotCommand::run() const
{
    auto look = assembleAttributes();
    if (!look) return std::unexpected(look.error());
    auto snapshotContent = readContent();
    if (!snapshotContent) return std::unexpected(snapshotContent.error());
    // The look does not hold the command line's language yet, so this check cannot take it into
    // account.
    if (auto sized = checkSize(*snapshotContent, *look); !sized) return std::unexpected(sized.error());
    // Before the highlighter's first use, which the language check below is.
    SyntaxHighlight::prepareForOneText();
    // Assigned even when empty: a language that came with the preset is replaced, and detection
    // takes over.
    look->textAttributes.language = knownLanguage(options.language);
    auto png = render(std::move(*snapshotContent), *look);
    if (!png) return std::unexpected(png.error());
    // The output is made only once a PNG exists, so an earlier failure never opens the clipboard
    // for writing.
    return makeOutput()->write(*png, "public.png");
}

std::expected<SnapshotAttributes, CommandExit> SnapshotCommand::assembleAttributes() const
{
    SnapshotAttributes assembled;
    // A preset file wins outright: the attributes entries are then not loaded, and bad ones among
    // them give no message.
    if (!options.settings.empty()) {
        auto record = SnapshotSettings::read(options.settings);
        if (!record) return std::unexpected(CommandExit::withError(describe(record.error())));
        assembled = record->effectiveSnapshotAttributes();
    } else {
        assembled = takeMessages(loadAttributes(options.attributes));
    }
    // Replaces the preset's theme too, even when no theme entries were given.
    assembled.themeAttributes = takeMessages(loadThemes(options.theme));
    return assembled;
}

std::expected<SnapshotContent, CommandExit> SnapshotCommand::readContent() const
{
    std::optional<SnapshotContent> found;
    if (options.fromPasteboard) {
        found = clipboardContent();
    } else {
        if (options.content.empty()) return std::unexpected(stopAfterMessage("Missing content. Should be a text or a path."));
        auto fromArgument = argumentContent(options.content);
        if (!fromArgument) return std::unexpected(fromArgument.error());
        found = std::move(*fromArgument);
    }
    // Catches an unusable clipboard as well as an empty file, which decodes to an empty text. An
    // image always passes.
    if (!found || isEmptyContent(*found)) return std::unexpected(stopAfterMessage("Cannot read content."));
    return std::move(*found);
}

std::expected<void, CommandExit> SnapshotCommand::checkSize(const SnapshotContent& content,
                                                           const SnapshotAttributes& attributes)
{
    // An image is not measured here; render() still reports a canvas past the limit.
    const auto* text = std::get_if<QString>(&content);
    if (!text) return {};
    if (auto checked = SnapshotFactory::checkCodeSize(*text, attributes); !checked)
        return std::unexpected(stopAfterMessage(errorDescription(checked.error())));
    return {};
}

std::expected<QByteArray, CommandExit> SnapshotCommand::render(SnapshotContent content, const SnapshotAttributes& attributes)
{
    const SnapshotFactory factory(attributes);
    // The visitor takes a non-const reference so that it can move the text or image into the
    // matching overload.
    auto image = std::visit([&factory](auto& value) { return factory.snapshotImage(std::move(value)); }, content);
    // A canvas past the limit is the look's fault, not the tool's: say how large it was asked.
    if (!image && image.error().code == SnapshotError::Code::canvasTooLarge)
        return std::unexpected(stopAfterMessage(errorDescription(image.error())));
    // The tool renders once: the rasters kept for another render only add to its peak.
    RasterBufferPool::releaseHeld();
    // Any other rendering failure joins a failed encoding here as an empty optional, and both end
    // with the internal error status.
    const auto png = image ? pngData(std::move(*image)) : std::nullopt;
    if (!png) return std::unexpected(stopAfterMessage("Internal error.", exitInternalError));
    return *png;
}

std::unique_ptr<OutputWriter> SnapshotCommand::makeOutput() const
{
    // The clipboard goes before standard output, and both before the file, whose path and
    // overwrite flag are then ignored.
    if (options.toPasteboard) return std::make_unique<PasteboardOutput>(X11Clipboard::open());
    if (options.toStandardOutput) return std::make_unique<FileOutput>("stdout", false);
    return std::make_unique<FileOutput>(options.output, options.overwrite);
}

} // namespace corvane
