#pragma once

// The inputs of the movie export benchmarks, made once per program with the `ffmpeg` program in a
// temporary folder: a 10-second recording of the screen (testsrc2 at 1920x1080, 30 fps, H.264 in
// QuickTime with a key frame every 2 seconds as our recorder writes them, with a 440 Hz tone as
// AAC), the camera (the astronaut portrait of the test fixtures, looped for 10 s at 640x480, so
// that the face detector finds a real face), and the recorded input
// (a metadata file: an arrow cursor as PNG, one entry per frame with the mouse crossing the
// screen, a click at 4 s and command-S at 4.5 s); and the look and movie settings they are
// exported with (the built-in default look with a shadow, a 2x zoom from 3 s to 7 s, the camera
// bubble and the key caps). CORVANE_FACE_PICTURE names the portrait.
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/movie/MovieContent.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "bench/BenchImages.h"
#include "bench/ProcessRun.h"
#include "commons/geometry/Size.h"
#include "tests/core/InputMetadataTesting.h"

#include <QFile>
#include <QPointF>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::bench::movie_export {

constexpr double kSeconds = 10;
constexpr int kRate = 30;
// Frames from one key frame to the next: two seconds, as our recorder writes them.
constexpr int kKeyFrameInterval = 2 * kRate;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
inline const wren::Size kOutputSize{1920, 1080};

// The zoom: into the middle half, from 3 s for 4 s, half a second in and out.
constexpr double kZoomStart = 3, kZoomDuration = 4, kZoomRamp = 0.5;
// The click and the key press, in seconds from the start.
constexpr double kClickStart = 4, kClickEnd = 4.2, kKeyStart = 4.5, kKeyEnd = 4.6;
// The key caps show from a second before the key is released to a second after.
constexpr double kCapsStart = kKeyEnd - 1, kCapsEnd = kKeyEnd + 1;

inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return bench::cpuSeconds(usage);
}

inline ProcessRun run(const std::vector<std::string>& arguments)
{
    return bench::run(arguments, std::getenv("CORVANE_BENCH_FFMPEG_LOG"));
}

inline void ffmpeg(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-y"});
    if (run(arguments).status != 0) throw std::runtime_error("ffmpeg could not make an input");
}

// The mouse at a time: left to right across the screen on a wave, in screen pixels from the top left.
inline QPointF mouseAt(double seconds)
{
    return {300 + 130 * seconds, 540 + 250 * std::sin(2 * M_PI * seconds / 5)};
}

// The same path as an ffmpeg expression of t.
inline std::string mouseExpression(bool x)
{
    return x ? "(300+130*t)" : "(540+250*sin(2*PI*t/5))";
}

inline Json recordedInput(double length)
{
    Json entries = Json::array();
    for (int frame = 0; frame <= int(length) * kRate; ++frame) {
        const double seconds = double(frame) / kRate;
        const QPointF mouse = mouseAt(seconds);
        const bool down = seconds >= kClickStart && seconds < kClickEnd;
        const bool key = seconds >= kKeyStart && seconds < kKeyEnd;
        testing::EntrySpec entry = testing::entry(seconds).withLocation({mouse.x(), mouse.y()}).withButtons(down ? 1 : 0);
        if (key) entry.withKey(1, 1, "s"); // command-S
        entries.push_back(testing::entryRecord(entry, {"arrow", {16, 16}, 2}));
    }
    const Json cursors{{"arrow", testing::cursorRecord(bench::arrowCursorPicture(), 1, 1)}};
    return Json{{"cursors", cursors}, {"entries", entries}};
}

// Its arguments written one after the other, as a stream writes them.
template <typename... Parts>
inline std::string text(const Parts&... parts)
{
    std::ostringstream stream;
    (stream << ... << parts);
    return stream.str();
}

inline std::string path(const QTemporaryDir& folder, const char* name) { return folder.filePath(QString::fromUtf8(name)).toStdString(); }

// A recording of `seconds` (a whole number), with a key frame every `keyFrameInterval` frames.
struct Inputs {
    QTemporaryDir folder;
    std::string screen = path(folder, "screen.mov");
    std::string camera = path(folder, "camera.mov");
    std::string metadata = path(folder, "metadata.json");
    std::string cursor = path(folder, "cursor.png");
    std::string mask = path(folder, "mask.png");
    std::string caps = path(folder, "caps.png");

    explicit Inputs(double seconds = kSeconds, int keyFrameInterval = kKeyFrameInterval)
    {
        if (!folder.isValid()) throw std::runtime_error("no temporary folder");
        const std::string duration = std::to_string(int(seconds));
        const std::string keys = std::to_string(keyFrameInterval);
        ffmpeg({"-f", "lavfi", "-i", text("testsrc2=size=", kWidth, "x", kHeight, ":rate=", kRate), "-f", "lavfi",
                "-i", "sine=frequency=440:sample_rate=48000", "-t", duration, "-c:v", "libx264", "-preset", "fast",
                "-crf", "20", "-g", keys, "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", "-ac", "2", "-f", "mov",
                screen});
        ffmpeg({"-loop", "1", "-framerate", std::to_string(kRate), "-i", CORVANE_FACE_PICTURE, "-t", duration, "-vf",
                "scale=400:400,pad=640:480:120:40:color=0x3C4A5A,format=yuv420p", "-c:v", "libx264", "-preset", "fast",
                "-crf", "20", "-g", keys, "-f", "mov", camera});
        QFile file(QString::fromStdString(metadata));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::fromStdString(recordedInput(seconds).dump())) < 0)
            throw std::runtime_error("the metadata file cannot be written");
    }

    MovieContent content() const
    {
        auto url = [](const std::string& file) { return QUrl::fromLocalFile(QString::fromStdString(file)); };
        return MovieContent(url(screen), std::nullopt, url(camera), url(metadata));
    }
};

inline Inputs& inputs()
{
    static Inputs made;
    return made;
}

inline SnapshotAttributes look()
{
    auto attributes = BuiltInSnapshotAttributes::lookup("default");
    if (!attributes) throw std::runtime_error("no built-in default look");
    // The window frame is left out: with it the movie compositor's render size counts the frame
    // while its frames are drawn without it, which leaves them misplaced.
    attributes->drawIntermediate = false;
    attributes->imageAttributes.drawShadow = true;
    attributes->imageAttributes.shadowAttributes.size = 12;
    attributes->imageAttributes.shadowAttributes.blur = 24;
    attributes->imageAttributes.shadowAttributes.angle = -90;
    attributes->imageAttributes.shadowAttributes.color = Color::hex("#000000B0");
    return *attributes;
}

inline MovieAttributes movie()
{
    MovieAttributes attributes;
    attributes.frameRate = MediaTime{1, kRate};
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.startTime = MediaTime{std::int64_t(kZoomStart * 600), 600};
    zoom.duration = MediaTime{std::int64_t(kZoomDuration * 600), 600};
    zoom.enterDuration = MediaTime{std::int64_t(kZoomRamp * 600), 600};
    zoom.exitDuration = MediaTime{std::int64_t(kZoomRamp * 600), 600};
    zoom.rectValues = {wren::Rect(0.25, 0.25, 0.5, 0.5)};
    attributes.effects = {zoom};
    attributes.cropAnimation = true; // the zoom stays in the screen's place, as ffmpeg's does
    attributes.showVideoComment = true;
    attributes.hotKeyAttributes.showHotKey = true;
    return attributes;
}

} // namespace corvane::bench::movie_export
