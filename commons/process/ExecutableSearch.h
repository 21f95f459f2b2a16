#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace wren {

// The absolute path of the first executable file of that name in the folders of PATH (the
// system's default search path when PATH is unset), or nothing when there is none.
std::optional<std::filesystem::path> findExecutable(std::string_view name);

} // namespace wren
