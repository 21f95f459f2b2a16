#pragma once

// A camera for machines without one: a FIFO in a folder of its own that FFmpeg writes at a
// camera's pace, a plain colour in NUT. The program takes it for its only camera when
// CORVANE_CAMERA_STAND_IN names it. A writer ends at its first frame after its reader closed the
// FIFO, and the next one then waits for the next reader, until the feed goes. A reader that opens
// the FIFO before the old writer has ended would join its stream in the middle: one that closes
// it lets a frame's time pass before it opens it again.

#include <QColor>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <unistd.h>

namespace corvane::testing {

class CameraStandInFeed {
public:
    // Rare in FFmpeg's test pattern, and far from its colours dimmed: a comment's pixels are
    // told apart from the screen's by it.
    static inline const QColor colour{64, 160, 96};

    explicit CameraStandInFeed(QSize size = {320, 240}, int rate = 30)
    {
        if (!folder_.isValid()) return;
        path_ = folder_.filePath("camera");
        if (::mkfifo(path_.toLocal8Bit().constData(), 0600) != 0) return;
        const QString source = QStringLiteral("color=c=0x%1:size=%2x%3:rate=%4")
                                   .arg(colour.rgb() & 0xffffff, 6, 16, QLatin1Char('0'))
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(rate);
        const QString writer = "ffmpeg -nostdin -v error -re -f lavfi -i " + source +
                               " -c:v rawvideo -pix_fmt yuv420p -f nut pipe:1 > '" + path_ + "'";
        // In a process group of its own, so that the waiting writer goes with the loop.
        writers_.setChildProcessModifier([] { ::setpgid(0, 0); });
        writers_.setStandardErrorFile(folder_.filePath("writers.log"));
        writers_.start("bash", {"-c", "while :; do " + writer + "; sleep 0.05; done"});
        ready_ = writers_.waitForStarted(5000);
    }
    ~CameraStandInFeed()
    {
        if (writers_.state() == QProcess::NotRunning) return;
        ::kill(-pid_t(writers_.processId()), SIGKILL);
        writers_.waitForFinished(5000);
    }
    CameraStandInFeed(const CameraStandInFeed&) = delete;
    CameraStandInFeed& operator=(const CameraStandInFeed&) = delete;

    bool ready() const { return ready_; }
    const QString& path() const { return path_; }

private:
    QTemporaryDir folder_;
    QString path_;
    QProcess writers_;
    bool ready_ = false;
};

} // namespace corvane::testing
