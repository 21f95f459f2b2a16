#pragma once

#include "command-line/OutputWriter.h"

#include <string>

namespace corvane {

// A file, or standard output for the path "stdout".
class FileOutput final : public OutputWriter {
public:
    FileOutput(std::string path, bool overwrite) : path_(std::move(path)), overwrite_(overwrite) {}

    CommandResult write(const QByteArray& bytes, std::string_view type) override;

    // Whether the file may be written: an existing file with overwrite set, or a new empty file
    // made here. Otherwise prints why and stops with status 1. `created` tells whether the file
    // was made here.
    CommandResult check(bool& created) const;

private:
    CommandResult writeStandardOutput(const QByteArray& bytes) const;
    CommandResult writeFile(const QByteArray& bytes) const;

    std::string path_;
    bool overwrite_ = false;
};

} // namespace corvane
