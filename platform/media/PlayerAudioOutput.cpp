#include "platform/media/PlayerAudioOutput.h"

#include "platform/media/PlayerAudioStream.h"

#include <QAudioSink>
#include <QMediaDevices>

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

} // namespace

std::unique_ptr<PlayerAudioOutput> PlayerAudioOutput::make(std::shared_ptr<const MediaComposition> composition,
                                                           std::optional<AudioMix> audioMix)
{
    if (!composition || composition->tracks(MediaType::audio).empty()) return nullptr;
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    QAudioFormat format = sinkFormat(QAudioFormat::Float);
    auto sampleFormat = PlayerAudioStream::SampleFormat::float32;
    if (!device.isFormatSupported(format)) {
        format = sinkFormat(QAudioFormat::Int16);
        sampleFormat = PlayerAudioStream::SampleFormat::int16;
        if (!device.isFormatSupported(format)) return nullptr;
    }
    auto stream = std::make_unique<PlayerAudioStream>(std::move(composition), std::move(audioMix), sampleRate, channels,
                                                      sampleFormat);
    if (!stream->hasAudio()) return nullptr;
    return std::unique_ptr<PlayerAudioOutput>(new PlayerAudioOutput(std::move(device), format, std::move(stream)));
}

PlayerAudioOutput::PlayerAudioOutput(QAudioDevice device, QAudioFormat format, std::unique_ptr<PlayerAudioStream> stream)
    : device_(std::move(device)), format_(format), stream_(std::move(stream))
{
}

PlayerAudioOutput::~PlayerAudioOutput() { stop(); }

void PlayerAudioOutput::start(double seconds, float volume)
{
    stop();
    stream_->setPosition(seconds);
    stream_->open(QIODevice::ReadOnly);
    // A new sink each time, so that its position counts from this start and nothing of the
    // sound before a seek is still queued.
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    sink_->setVolume(volume);
    sink_->setBufferSize(format_.bytesForDuration(bufferMicroseconds));
    // Pushed rather than pulled: the player feeds the sink from its own timer, as much as it takes.
    input_ = sink_->start();
    feed();
}

void PlayerAudioOutput::feed()
{
    if (!sink_ || !input_) return;
    const qint64 room = sink_->bytesFree();
    if (room <= 0) return;
    buffer_.resize(room);
    const qint64 made = stream_->read(buffer_.data(), room);
    if (made > 0) input_->write(buffer_.constData(), made);
}

void PlayerAudioOutput::stop()
{
    if (!sink_) return;
    sink_->stop();
    sink_.reset();
    input_ = nullptr;
    stream_->close();
}

void PlayerAudioOutput::setVolume(float volume)
{
    if (sink_) sink_->setVolume(volume);
}

double PlayerAudioOutput::playedSeconds() const { return sink_ ? double(sink_->processedUSecs()) / 1e6 : 0; }

bool PlayerAudioOutput::failed() const
{
    if (!sink_) return false;
    const QAudio::Error error = sink_->error();
    return error == QAudio::OpenError || error == QAudio::FatalError ||
           (error == QAudio::IOError && sink_->state() == QAudio::StoppedState);
}

} // namespace corvane
