#include "platform/media/PlayerAudioOutput.h"

#include "platform/media/PlayerAudioStream.h"
#include "platform/media/PlayerClock.h"
#include "platform/media/PulsePlaybackStream.h"

#include <QAudioSink>
#include <QByteArray>
#include <QMediaDevices>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>

namespace corvane {
namespace {

QAudioFormat sinkFormat(QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(PlayerAudioOutput::sampleRate);
    format.setChannelCount(PlayerAudioOutput::channels);
    format.setChannelConfig(QAudioFormat::ChannelConfigStereo);
    format.setSampleFormat(sampleFormat);
    return format;
}

std::unique_ptr<PlayerAudioStream> streamOf(std::shared_ptr<const MediaComposition> composition,
                                            std::optional<AudioMix> audioMix, PlayerAudioStream::SampleFormat format)
{
    return std::make_unique<PlayerAudioStream>(std::move(composition), std::move(audioMix),
                                               PlayerAudioOutput::sampleRate, PlayerAudioOutput::channels, format);
}

double steadySeconds() { return SteadyPlayerClock().seconds(); }

// Set once Qt's sink has found no device, could not start or lost its server: Qt Multimedia does
// not reliably reach a server again within the process (after a restart its sinks may fail to
// start), so from then on every output plays through a stream of its own.
std::atomic<bool> qtSoundLost = false;
// How long a stream of our own waits for the server, on the sound thread.
constexpr std::chrono::milliseconds pulseTimeout{3000};

} // namespace

// The sink and its feeding, on the sound thread: every member is used there only. The sink is
// made at the first start and kept; each start opens a new stream of it on the server, whose
// position counts from there.
class PlayerAudioOutput::Thread final : public QObject {
public:
    Thread(std::shared_ptr<const MediaComposition> composition, std::optional<AudioMix> audioMix,
           std::unique_ptr<PlayerAudioStream> stream, std::shared_ptr<Shared> shared)
        : composition_(std::move(composition)), audioMix_(std::move(audioMix)), stream_(std::move(stream)),
          shared_(std::move(shared))
    {
    }

    // Runs a command of the owner. Qt's sink runs the thread's events while it stops or closes,
    // so a command posted meanwhile would run inside the one that stopped the sink, and find the
    // stream it was using gone; it waits for that one to end instead.
    void run(std::function<void(Thread&)> command)
    {
        if (ended_) return;
        if (running_) {
            deferred_.push_back(std::move(command));
            return;
        }
        running_ = true;
        command(*this);
        while (!deferred_.empty() && !ended_) {
            auto next = std::move(deferred_.front());
            deferred_.pop_front();
            next(*this);
        }
        running_ = false;
    }

    void start(std::uint64_t run, double seconds, float volume)
    {
        stop();
        run_ = run;
        failed_ = false;
        if (!feeder_) makeFeeder();
        startOutput(volume);
        stream_->setPosition(seconds);
        stream_->open(QIODevice::ReadOnly);
        feed();
        feeder_->start();
    }

    void stop()
    {
        if (feeder_) feeder_->stop();
        if (sink_ && input_) sink_->stop();
        input_ = nullptr;
        pulse_.reset();
        stream_->close();
    }

    void setVolume(float volume)
    {
        if (sink_) sink_->setVolume(volume);
        if (pulse_) pulse_->setVolume(volume);
    }

    // Closes the sink, here where it lives, and ends the thread.
    void end()
    {
        stop();
        feeder_.reset();
        sink_.reset();
        pulse_.reset();
        stream_.reset();
        ended_ = true;
        thread()->quit();
    }

private:
    // Qt's sink while Qt reaches the server, else a stream of our own for this start: one that finds
    // the server as it is now. A sink that cannot start is Qt's loss of the server too, and the
    // start goes on through a stream of our own.
    void startOutput(float volume)
    {
        if (qtSoundLost && sink_) loseQtSink(); // lost by another output: our streams take floats
        if (!sink_ && !qtSoundLost && !makeSink()) qtSoundLost = true;
        if (sink_) {
            sink_->setVolume(volume);
            // Pushed rather than pulled: fed from this thread's own timer, as much as the sink takes.
            input_ = sink_->start();
            if (input_) return;
            loseQtSink();
        }
        pulse_ = PulsePlaybackStream::open(sampleRate, channels, std::chrono::microseconds(bufferMicroseconds), volume,
                                           pulseTimeout);
        if (!pulse_) failed_ = true;
    }

    // From now on, in every output of the process, sound goes through streams of our own.
    void loseQtSink()
    {
        qtSoundLost = true;
        input_ = nullptr;
        sink_.reset();
        // Our streams take floats.
        if (streamFormat_ != PlayerAudioStream::SampleFormat::float32) {
            stream_ = streamOf(composition_, audioMix_, PlayerAudioStream::SampleFormat::float32);
            streamFormat_ = PlayerAudioStream::SampleFormat::float32;
        }
    }

    void makeFeeder()
    {
        feeder_ = std::make_unique<QTimer>();
        feeder_->setTimerType(Qt::PreciseTimer);
        feeder_->setInterval(feedMilliseconds);
        // A tick that comes while a command runs is left out; the next one feeds.
        QObject::connect(feeder_.get(), &QTimer::timeout, this, [this] {
            if (!running_) run([](Thread& thread) { thread.feed(); });
        });
    }

    bool makeSink()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat format = sinkFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format)) {
            format = sinkFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format)) return false;
            stream_ = streamOf(composition_, audioMix_, PlayerAudioStream::SampleFormat::int16);
            streamFormat_ = PlayerAudioStream::SampleFormat::int16;
        }
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(format.bytesForDuration(bufferMicroseconds));
        return true;
    }

    // Tops the sink's buffer up and tells its position.
    void feed()
    {
        std::int64_t played = 0;
        if (sink_ && input_) {
            // A sink whose stream broke tells its room as the largest size there is.
            if (const qint64 room = std::min<qint64>(sink_->bytesFree(), sink_->bufferSize()); room > 0) {
                buffer_.resize(room);
                const qint64 made = stream_->read(buffer_.data(), room);
                if (made > 0) input_->write(buffer_.constData(), made);
            }
            // Any error but an underrun, or a sink that stopped on its own, is the server gone.
            const QAudio::Error error = sink_->error();
            if ((error != QAudio::NoError && error != QAudio::UnderrunError) || sink_->state() == QAudio::StoppedState)
                failed_ = qtSoundLost = true;
            played = sink_->processedUSecs();
        } else if (pulse_) {
            if (const std::size_t room = pulse_->bytesFree(); room > 0) {
                buffer_.resize(qsizetype(room));
                const qint64 made = stream_->read(buffer_.data(), qint64(room));
                if (made > 0) pulse_->write(buffer_.constData(), std::size_t(made));
            }
            if (pulse_->failed()) failed_ = true;
            played = pulse_->playedMicroseconds();
        }
        publish(played);
    }

    void publish(std::int64_t playedMicroseconds)
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->published = {run_, playedMicroseconds, steadySeconds(), failed_};
    }

    std::shared_ptr<const MediaComposition> composition_;
    std::optional<AudioMix> audioMix_;
    std::unique_ptr<PlayerAudioStream> stream_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QAudioSink> sink_;   // Qt's, when Qt reaches the server
    std::unique_ptr<PulsePlaybackStream> pulse_; // else ours, while it plays
    std::unique_ptr<QTimer> feeder_;
    QIODevice* input_ = nullptr; // the sink's, while it plays
    QByteArray buffer_;
    PlayerAudioStream::SampleFormat streamFormat_ = PlayerAudioStream::SampleFormat::float32;
    std::uint64_t run_ = 0;
    bool failed_ = false;
    bool running_ = false; // a command runs
    bool ended_ = false;
    std::deque<std::function<void(Thread&)>> deferred_; // posted while a command ran
};

std::unique_ptr<PlayerAudioOutput> PlayerAudioOutput::make(std::shared_ptr<const MediaComposition> composition,
                                                           std::optional<AudioMix> audioMix)
{
    if (!composition || composition->tracks(MediaType::audio).empty()) return nullptr;
    auto stream = streamOf(composition, audioMix, PlayerAudioStream::SampleFormat::float32);
    if (!stream->hasAudio()) return nullptr;

    auto* thread = new QThread;
    thread->setObjectName("corvane.playerSound");
    stream->moveToThread(thread);
    auto shared = std::make_shared<Shared>();
    auto* driver = new Thread(std::move(composition), std::move(audioMix), std::move(stream), shared);
    driver->moveToThread(thread);
    // Objects of a thread that has ended may be deleted from the thread that made them.
    QObject::connect(thread, &QThread::finished, driver, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return std::unique_ptr<PlayerAudioOutput>(new PlayerAudioOutput(driver, std::move(shared)));
}

PlayerAudioOutput::PlayerAudioOutput(Thread* thread, std::shared_ptr<Shared> shared)
    : thread_(thread), shared_(std::move(shared))
{
}

PlayerAudioOutput::~PlayerAudioOutput()
{
    post([](Thread& thread) { thread.end(); });
}

template <typename Command>
void PlayerAudioOutput::post(Command command)
{
    Thread* thread = thread_;
    QMetaObject::invokeMethod(thread, [thread, command = std::move(command)] { thread->run(command); },
                              Qt::QueuedConnection);
}

void PlayerAudioOutput::start(double seconds, float volume)
{
    const std::uint64_t run = ++starts_;
    playing_ = true;
    post([run, seconds, volume](Thread& thread) { thread.start(run, seconds, volume); });
}

void PlayerAudioOutput::stop()
{
    if (!playing_) return;
    playing_ = false;
    post([](Thread& thread) { thread.stop(); });
}

void PlayerAudioOutput::setVolume(float volume)
{
    post([volume](Thread& thread) { thread.setVolume(volume); });
}

double PlayerAudioOutput::playedSeconds() const
{
    if (!playing_) return 0;
    const std::lock_guard lock(shared_->mutex);
    const Published& published = shared_->published;
    if (published.start != starts_ || published.playedMicroseconds <= 0) return 0;
    // Read at most one feed ago: what has played since is carried on by the steady clock.
    const double since = std::clamp(steadySeconds() - published.readAt, 0.0, feedMilliseconds / 1000.0);
    return double(published.playedMicroseconds) / 1e6 + since;
}

bool PlayerAudioOutput::failed() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->published.failed;
}

} // namespace corvane
