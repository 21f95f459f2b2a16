#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <optional>

namespace corvane::testing {

// The loudness of a file's first audio stream in dBFS, as ffmpeg's volumedetect filter reads it
// from the decoded samples. Digital silence reads about -91 dB.
struct AudioLevel {
    double mean = 0;
    double max = 0;
};

inline std::optional<AudioLevel> audioLevel(const std::filesystem::path& file)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-nostdin", "-hide_banner", "-nostats", "-i", QString::fromStdString(file.string()),
                            "-map", "0:a:0", "-af", "volumedetect", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return std::nullopt;
    const QString output = QString::fromUtf8(ffmpeg.readAll());
    const auto decibels = [&](const QString& name) -> std::optional<double> {
        const auto match = QRegularExpression(name + R"(: (-?[0-9.]+|-inf) dB)").match(output);
        if (!match.hasMatch()) return std::nullopt;
        return match.captured(1) == "-inf" ? -200.0 : match.captured(1).toDouble();
    };
    const auto mean = decibels("mean_volume");
    const auto max = decibels("max_volume");
    if (!mean || !max) return std::nullopt;
    return AudioLevel{*mean, *max};
}

} // namespace corvane::testing
