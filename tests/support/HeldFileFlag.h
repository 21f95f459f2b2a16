#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace corvane::testing {

// An inode flag (immutable, append only) held on a file or a folder while it lives; it binds the
// superuser too.
class HeldFileFlag {
public:
    HeldFileFlag(std::filesystem::path path, int flag) : path_(std::move(path)), flag_(flag) { held_ = set(true); }
    ~HeldFileFlag() { release(); }
    HeldFileFlag(const HeldFileFlag&) = delete;
    HeldFileFlag& operator=(const HeldFileFlag&) = delete;
    bool held() const { return held_; }
    void release()
    {
        if (std::exchange(held_, false)) set(false);
    }

private:
    std::filesystem::path path_;
    int flag_;
    bool held_ = false;

    bool set(bool on)
    {
        const int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | flag_) : (flags & ~flag_);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
};

// A folder that refuses every change, also the superuser's (immutable), while it lives.
class RefusingFolder : public HeldFileFlag {
public:
    explicit RefusingFolder(std::filesystem::path folder) : HeldFileFlag(std::move(folder), FS_IMMUTABLE_FL) {}
    bool refused() const { return held(); }
};

} // namespace corvane::testing
