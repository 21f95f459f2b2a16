/*
 * Runs ffprobe on a file, has it print JSON and turns that into a plain struct. A probe that
 * cannot start, fails, takes over a minute or finds no video stream gives none, while a field
 * missing from the JSON comes out as zero or empty.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <filesystem>
#include <optional>

namespace corvane::testing {

// What ffprobe reads of the first video stream of a file, counting its frames. The duration is
// the container's, or where it gives none (animated PNG), the end of the last frame.
struct ProbedVideo {
    QString codec;
    int width = 0;
    int height = 0;
    // Both rates stay the fractions ffprobe prints, such as "30000/1001", so no rounding gets in.
    QString frameRate;
    QString averageFrameRate;
    int frames = 0;
    double duration = 0;
};

inline std::optional<ProbedVideo> probeVideo(const std::filesystem::path& file)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                              "stream=codec_name,width,height,r_frame_rate,avg_frame_rate,nb_read_frames:format="
                              "duration:packet=pts_time,duration_time",
                              "-of",
                              "json", QString::fromStdString(file.string())});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) return std::nullopt;
    const QJsonObject probed = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonArray streams = probed.value("streams").toArray();
    if (streams.isEmpty()) return std::nullopt;
    const QJsonObject stream = streams.first().toObject();
    // ffprobe writes durations and frame counts as JSON strings, hence toString() before the
    // conversion. A missing duration converts to 0, which selects the fallback below.
    double duration = probed.value("format").toObject().value("duration").toString().toDouble();
    if (const QJsonArray packets = probed.value("packets").toArray(); duration == 0 && !packets.isEmpty()) {
        const QJsonObject last = packets.last().toObject();
        // A last packet that starts at 1.9 s and lasts 0.1 s gives 2.0 s.
        duration = last.value("pts_time").toString().toDouble() + last.value("duration_time").toString().toDouble();
    }
    return ProbedVideo{stream.value("codec_name").toString(), stream.value("width").toInt(),
                       stream.value("height").toInt(), stream.value("r_frame_rate").toString(),
                       stream.value("avg_frame_rate").toString(), stream.value("nb_read_frames").toString().toInt(),
                       duration};
}

} // namespace corvane::testing
