#pragma once

#include <string>

namespace wren {

// A leading "~" or "~/..." becomes the home folder, "~user" that user's home folder. Other
// paths, and a "~user" for an unknown user, come back as they are.
std::string expandingTildeInPath(const std::string& path);

// The path with the extension of its last component replaced (or added). An empty path, the
// root alone, or an extension that starts with "/" cannot take an extension: the path comes
// back as it is.
std::string replacingPathExtension(const std::string& path, const std::string& extension);

} // namespace wren
