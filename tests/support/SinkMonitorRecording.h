#pragma once

#include "platform/media/PlayerClock.h"
#include "tests/support/PulseAudioServer.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace corvane::testing {

// The null sink's monitor of a private sound server, recorded as it comes (mono, 16 bits, 48 kHz),
// with the steady time (SteadyPlayerClock) of each sample. Needs the calling thread's event loop.
class SinkMonitorRecording {
public:
    static constexpr int rate = 48000;

    explicit SinkMonitorRecording(const PulseAudioServer& server)
    {
        recorder_.setProcessEnvironment(server.environment());
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] {
            samples_.append(recorder_.readAllStandardOutput());
            // Each sample was captured before it arrived: the earliest start that every arrival
            // allows is the closest to the truth.
            const double start = seconds() - double(samples_.size() / 2) / rate;
            if (!start_ || start < *start_) start_ = start;
        });
        recorder_.start("parec", {"-d", PulseAudioServer::monitorSourceName(), "--format=s16le", "--rate=48000",
                                  "--channels=1", "--latency-msec=5", "--raw"});
    }
    ~SinkMonitorRecording()
    {
        recorder_.kill();
        recorder_.waitForFinished(2000);
    }
    SinkMonitorRecording(const SinkMonitorRecording&) = delete;
    SinkMonitorRecording& operator=(const SinkMonitorRecording&) = delete;

    static double seconds() { return SteadyPlayerClock().seconds(); }
    bool started() const { return start_.has_value(); }

    // The steady time at which the sound first rises above half its full scale after `from`.
    std::optional<double> onsetAfter(double from) const
    {
        if (!start_) return std::nullopt;
        const auto* values = reinterpret_cast<const std::int16_t*>(samples_.constData());
        const auto first = std::max<qsizetype>(0, qsizetype((from - *start_) * rate));
        for (qsizetype i = first; i < samples_.size() / 2; ++i)
            if (std::abs(values[i]) > 16384) return *start_ + double(i) / rate;
        return std::nullopt;
    }

private:
    QProcess recorder_;
    QByteArray samples_;
    std::optional<double> start_;
};

} // namespace corvane::testing
