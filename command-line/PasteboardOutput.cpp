/*
 * Publishes the PNG on the X clipboard under a MIME name, and turns a failed open or publish into
 * a printed message and a stop.
 */
#include "command-line/PasteboardOutput.h"

#include "command-line/StandardError.h"

namespace corvane {
namespace {

// The clipboard's name for a type of the tool's own.
std::string clipboardType(std::string_view type)
{
    if (type == "public.png") return "image/png";
    return std::string(type);
}

} // namespace

CommandResult PasteboardOutput::write(const QByteArray& bytes, std::string_view type)
{
    // A failed open is carried in by the constructor and first reported here.
    if (!pasteboard_) return std::unexpected(stopAfterMessage("Cannot reach the clipboard: no X display."));
    if (auto published = pasteboard_->publish(bytes, clipboardType(type)); !published)
        return std::unexpected(stopAfterMessage("Cannot put the snapshot on the clipboard. " + errorDescription(published.error())));
    return {};
}

} // namespace corvane
