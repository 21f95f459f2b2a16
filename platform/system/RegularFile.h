#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// Why a file from outside the program could not be read.
enum class RegularFileError {
    notFound,       // nothing at the path
    notRegularFile, // a folder, pipe, socket or device
    unreadable,     // opening or reading failed
    tooLarge,       // larger than the caller allows
};

std::string errorDescription(RegularFileError error);

// Outside input (packages, presets, defaults, pasted and dropped files) is read only from regular
// files. A pipe or device named there would block open() or read() for good, or have effects of
// its own, so anything else is refused before it is opened; O_NONBLOCK keeps one swapped in
// meanwhile from blocking the open, and the open descriptor is checked again. Links are followed.
// When given, `systemError` receives the error number of an unreadable file. Safe on any thread.
std::expected<QByteArray, RegularFileError> readRegularFile(const std::filesystem::path& path,
                                                            qint64 maximumBytes = qint64(1) << 30,
                                                            int* systemError = nullptr);

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// A regular file opened for reading with the same checks, and its length in bytes when opened:
// for readers that read parts of a file at chosen offsets rather than the whole of it.
struct OpenRegularFile {
    FileDescriptor descriptor;
    std::int64_t size = 0;
};
std::expected<OpenRegularFile, RegularFileError> openRegularFile(const std::filesystem::path& path,
                                                                 int* systemError = nullptr);

// Writes every byte to an open descriptor, going on after interruptions and short writes: 0, or
// the error number of the failure.
int writeEveryByte(int descriptor, QByteArrayView bytes);

// A name beside the file for a new file that takes the file's place, or a name of its own, once
// whole: ".name.<32 hexadecimal digits>", the name cut (between characters, not inside one) where
// the whole would pass the longest name a folder holds. Never a name in use, nor one a reader of
// the folder takes for a file of its own; what a killed writer left under it may go.
std::filesystem::path hiddenNameBeside(const std::filesystem::path& file);

// Replaces the entry at the path in one step: the bytes are written beside it under a hidden name
// of their own, then renamed over it. A link standing at the path is itself replaced, never written
// through, and a reader (or a process killed meanwhile) sees the old file or the new one whole.
// The new file keeps the replaced regular file's owner and group, and its permission bits unless
// `permissions` are given (keepReplacedAttributes); a new name gets what the user's mask allows.
// 0, or the error number of the failure (nothing is left beside the entry then).
int replaceRegularFile(const std::filesystem::path& file, QByteArrayView bytes,
                       std::optional<std::filesystem::perms> permissions = std::nullopt);

// For every writer that puts a new file beside an old one and renames it over: the new file (open
// as `descriptor`, or at `file`) takes the attributes of the regular file at `replaced`, so that a
// private file stays private and a shared one shared. Its owner and group where the process may
// set them (a refusal, EPERM, leaves the writer's own), then its permission bits, set after the
// owner as a change of owner clears the set-id bits. Nothing is done when no regular file stands
// at `replaced` (a link there is not followed). 0, or the error number of the failure.
int keepReplacedAttributes(int descriptor, const std::filesystem::path& replaced);
int keepReplacedAttributes(const std::filesystem::path& file, const std::filesystem::path& replaced);

// The same checks for a reader of its own (a decoder that opens the path itself): true when the
// path names a regular file that can be opened for reading.
std::expected<void, RegularFileError> checkRegularFile(const std::filesystem::path& path);

} // namespace corvane
