#pragma once

// Putting an export's result at its destination in one step: readers of the destination see the
// old file or the whole new one, never a part, and a failure leaves the old file as it was.

#include "commons/files/FileError.h"

#include <QByteArray>

#include <expected>
#include <filesystem>

namespace corvane {

// Writes the bytes into a temporary file, then moves it over the destination.
std::expected<void, wren::FileError> writeAtomically(const QByteArray& data, const std::filesystem::path& destination);

// Moves a finished temporary file over the destination, replacing a file there. On failure the
// temporary file is removed all the same, with its folder when nothing else is left in it.
std::expected<void, wren::FileError> moveReplacing(const std::filesystem::path& file,
                                                   const std::filesystem::path& destination);

// Removes a temporary file, and its folder when that is left empty; failures are logged.
void removeTemporaryFile(const std::filesystem::path& file);

} // namespace corvane
