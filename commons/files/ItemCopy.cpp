/*
 * Copies an item by its type: links are recreated, regular files are copied through file
 * descriptors, and folders are walked recursively. Each step returns the first system error, which
 * ends the whole copy.
 */
#include "commons/files/ItemCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace wren {
namespace {

namespace fs = std::filesystem;

std::error_code lastSystemError() { return {errno, std::system_category()}; }

std::error_code copyContents(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    while (true) {
        // A read interrupted by a signal has transferred nothing and is simply repeated; zero
        // bytes mean the end of the file.
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return lastSystemError();
        if (got == 0) return {};
        // write may accept less than it was given. With 1000 bytes read and 600 written, the next
        // round writes the remaining 400 from offset 600.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return lastSystemError();
            done += put;
        }
    }
}

std::error_code copyFile(const fs::path& from, const fs::path& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return lastSystemError();
    struct stat status {};
    if (::fstat(in, &status) != 0) {
        // Taken before close, which may overwrite errno.
        const auto error = lastSystemError();
        ::close(in);
        return error;
    }
    // O_EXCL makes the call fail when something is already at `to`. The new file gets the source's
    // permission bits, less those the umask clears.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
    if (out < 0) {
        const auto error = lastSystemError();
        ::close(in);
        return error;
    }
    auto error = copyContents(in, out);
    // Some file systems report a full disk only when the file is closed.
    if (::close(out) != 0 && !error) error = lastSystemError();
    ::close(in);
    return error;
}

} // namespace

std::error_code copyItemTree(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    const auto status = fs::symlink_status(from, error);
    if (error) return error;
    switch (status.type()) {
    case fs::file_type::symlink: fs::copy_symlink(from, to, error); return error;
    case fs::file_type::regular: return copyFile(from, to);
    case fs::file_type::directory: {
        // create_directory returns false without an error when the folder is already there; that
        // becomes file_exists, so that two folders are never merged. Passing `from` gives the new
        // folder its attributes.
        if (!fs::create_directory(to, from, error) && !error) error = std::make_error_code(std::errc::file_exists);
        if (error) return error;
        for (fs::directory_iterator entry(from, error), end; !error && entry != end; entry.increment(error))
            if (const auto failed = copyItemTree(entry->path(), to / entry->path().filename())) return failed;
        return error;
    }
    // Sockets, pipes and devices end up here.
    default: return std::make_error_code(std::errc::not_supported);
    }
}

} // namespace wren
