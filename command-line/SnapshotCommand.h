#pragma once

#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "command-line/CommandExit.h"
#include "command-line/OutputWriter.h"
#include "command-line/SnapshotContent.h"
#include "command-line/SnapshotOptions.h"

#include <QByteArray>

#include <memory>

namespace corvane {

// `corv snap`: renders one snapshot PNG of a text, a file, a URL or the clipboard and writes it
// to a file, to standard output or to the clipboard.
struct SnapshotCommand {
    SnapshotOptions options;

    CommandResult run() const;

    // The look: the preset file's, else the attributes entries', with the theme entries' theme
    // always put in (the language is put in once the content is read). An entry that cannot be
    // used is dropped with a message on standard error; only a preset file that cannot be read
    // stops the command.
    std::expected<SnapshotAttributes, CommandExit> assembleAttributes() const;
    std::expected<SnapshotContent, CommandExit> readContent() const;
    // A text whose snapshot would pass the canvas limit stops the command with the limit's
    // message, before the highlighter is started.
    static std::expected<void, CommandExit> checkSize(const SnapshotContent& content, const SnapshotAttributes& attributes);
    // The content is given up: a picture is released once the renderer has taken its pixels in.
    static std::expected<QByteArray, CommandExit> render(SnapshotContent content, const SnapshotAttributes& attributes);
    std::unique_ptr<OutputWriter> makeOutput() const;
};

} // namespace corvane
