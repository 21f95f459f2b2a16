#pragma once

#include "commons/files/FileError.h"

#include <expected>
#include <filesystem>
#include <string_view>

namespace wren {

enum class TransferMode { move, copy };

// Moves or copies an item through a staging copy beside the destination: the destination is
// only ever replaced by a rename of a complete item, so a failure leaves it as it was, and a
// failed move puts the source back. A move across file systems copies and then removes the
// source. `function` names the public operation in the log entries of the clean-up.
std::expected<bool, FileError> transferItem(const std::filesystem::path& at, const std::filesystem::path& to,
                                            bool overwrite, TransferMode mode, std::string_view function);

} // namespace wren
