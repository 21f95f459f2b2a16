/*
 * Points the standard error descriptor at a temporary file on construction and back at a saved
 * duplicate on the first text() or on destruction, so asking for the text ends the capture.
 */
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

namespace corvane {

// Everything written to the process's standard error descriptor while it lives, libraries'
// own prints included.
class StandardErrorText {
public:
    StandardErrorText() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO))
    {
        // Flushed first, so that text still buffered goes to the old target and not into the file.
        std::fflush(stderr);
        if (file_ && saved_ >= 0) ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorText()
    {
        restore();
        if (file_) std::fclose(file_);
    }
    StandardErrorText(const StandardErrorText&) = delete;
    StandardErrorText& operator=(const StandardErrorText&) = delete;

    std::string text()
    {
        restore();
        std::string text;
        if (!file_) return "(standard error was not captured)";
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) text += char(c);
        return text;
    }

private:
    void restore()
    {
        // Already restored, as when the destructor follows text().
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* file_;
    int saved_;
};

} // namespace corvane
