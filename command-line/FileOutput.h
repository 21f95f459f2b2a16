#pragma once

#include "command-line/OutputWriter.h"

#include <string>

namespace corvane {

// A file, or standard output for the path "stdout". An existing file is replaced only with
// overwrite set; a folder never is. A regular file is replaced in one step, so that it is either
// the old file or the whole new one; other files (pipes, devices) are written in place.
class FileOutput final : public OutputWriter {
public:
    FileOutput(std::string path, bool overwrite) : path_(std::move(path)), overwrite_(overwrite) {}

    CommandResult write(const QByteArray& bytes, std::string_view type) override;

private:
    CommandResult writeStandardOutput(const QByteArray& bytes) const;
    CommandResult writeFile(const QByteArray& bytes) const;
    CommandResult writeInPlace(const QByteArray& bytes) const;

    std::string path_;
    bool overwrite_ = false;
};

} // namespace corvane
