#pragma once

#include "command-line/OutputWriter.h"
#include "platform/system/X11Clipboard.h"

#include <expected>

namespace corvane {

// The clipboard. The PNG stays there after the tool has ended, until another program takes the
// clipboard; without a clipboard the command stops with a message.
class PasteboardOutput final : public OutputWriter {
public:
    explicit PasteboardOutput(std::expected<X11Clipboard, ClipboardError> pasteboard) : pasteboard_(std::move(pasteboard)) {}

    CommandResult write(const QByteArray& bytes, std::string_view type) override;

private:
    std::expected<X11Clipboard, ClipboardError> pasteboard_;
};

} // namespace corvane
