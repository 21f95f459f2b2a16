/*
 * Runs a screenshot tool through a shell command, reads back the image it wrote and deletes the
 * temporary folder on success and failure alike.
 */
#include "commons/devices/ToolScreenshot.h"

#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"
#include "commons/process/Command.h"
#include "commons/process/ShellQuoting.h"

#include <QFile>
#include <QImageReader>

#include <string>

namespace wren {
namespace {

std::optional<QImage> runAndDecode(const std::string& commandLine, const std::filesystem::path& file)
{
    const auto output = Command().run(commandLine);
    // A command that could not run and one that reported failure both end here, before the file is
    // looked at.
    if (!output || !*output) return std::nullopt;
    QImageReader reader(QFile::decodeName(file.c_str()));
    // The temporary file's name is a bare UUID with no extension to tell the format by.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

} // namespace

std::optional<QImage> screenshotThroughFile(std::string_view commandLine, std::string_view function)
{
    const auto file = FileUtils::tempraryFile();
    if (!file) {
        AppLogger::error("cannot get tmep filename");
        return std::nullopt;
    }
    auto image = runAndDecode(std::string(commandLine) + shellQuoted(file->string()), *file);
    // The parent goes too, since tempraryFile() makes a new folder for each path.
    if (const auto removed = FileUtils::removeItemIfExists(file->parent_path()); !removed)
        AppLogger::error(removed.error(), function, __LINE__);
    return image;
}

} // namespace wren
