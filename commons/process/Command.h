#pragma once

#include "commons/process/CommandError.h"

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace wren {

// Runs one command line through /bin/sh and hands back what it printed. The child gets exactly
// `env` as its environment, /dev/null as its input and no other descriptor of ours.
class Command {
public:
    using Environment = std::map<std::string, std::string>;

    explicit Command(Environment environment = {});

    // The standard output as UTF-8 text; no value when the command exits with a status other
    // than 0 or prints text that is not UTF-8. The error output, when it is UTF-8 text, is
    // logged as one error entry whatever the status. Blocks until the child exits.
    std::expected<std::optional<std::string>, CommandError> run(std::string_view commandLine) const;

    Environment env;
};

} // namespace wren
