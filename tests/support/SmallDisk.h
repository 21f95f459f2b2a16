#pragma once

#include "tests/commons/CommonsTestSupport.h"

#include <QProcess>
#include <QString>

#include <optional>

namespace corvane::testing {

// A file system of a few dozen kilobytes mounted over a folder, as a disk that fills. Only root
// may mount: elsewhere each file is held to that size instead, which fails the same writes (with
// "File too large" in place of "No space left on device").
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder, int kilobytes) : folder_(folder)
    {
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1k").arg(kilobytes), "tmpfs", folder}) == 0;
        if (!mounted_) limit_.emplace(rlim_t(kilobytes) * 1024);
    }
    ~SmallDisk()
    {
        if (mounted_) QProcess::execute("umount", {"-l", folder_});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }

private:
    QString folder_;
    bool mounted_ = false;
    std::optional<wren::test::FileSizeLimit> limit_;
};

} // namespace corvane::testing
