#pragma once

#include "platform/media/AssetWriterSettings.h"
#include "platform/media/MediaWriterError.h"
#include "platform/media/RationalTime.h"
#include "platform/media/SampleBuffer.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class SerialQueue;

// Writes the samples of one input into a file: H.264 video into a QuickTime movie, or AAC audio
// into an M4A file (or a QuickTime movie).
//
// Order of use: make, addInput, startWriting, startSession, append any number of samples,
// endSession, finishWriting (or cancelWriting at any point). Samples are placed relative to the
// session start; what lies before the start or after the end is trimmed (see VideoSampleEncoder
// and AudioSampleEncoder for how).
//
// Encoding runs on the writer's own thread behind a small queue (a few video frames, about a
// second of audio), so append never waits: it hands the shared frame over and returns. While the
// queue is full isReadyForMoreMediaData is false and append refuses the sample, for the caller to
// drop. A sample still queued or appended later is trimmed by endSession; one already encoded
// stays.
//
// While it writes, the file is a fragmented movie that a crash leaves playable up to its last
// second or so; a finished file is rewritten as a regular movie (RecordingFragments.h), unless
// it is so large that the copy would hold up the stop.
//
// Any encoder or file error moves the writer to failed, with the error, and it takes no more
// samples. A writer dropped unfinished stops at once, frees everything and leaves a playable file
// of what was encoded; cancelWriting removes the file.
class AssetWriter {
public:
    enum class Status { unknown = 0, writing = 1, completed = 2, failed = 3, cancelled = 4 };

    static std::expected<std::unique_ptr<AssetWriter>, MediaWriterError> make(const std::filesystem::path& file,
                                                                              AssetFileType type);
    // Encodes on the given queue rather than on one of its own: tests hold the queue busy to
    // fill the writer's queue.
    static std::expected<std::unique_ptr<AssetWriter>, MediaWriterError>
    make(const std::filesystem::path& file, AssetFileType type, std::shared_ptr<SerialQueue> queue);

    virtual ~AssetWriter();
    AssetWriter(const AssetWriter&) = delete;
    AssetWriter& operator=(const AssetWriter&) = delete;

    // Video in a QuickTime movie; audio in either file type; one input per writer, before
    // writing starts. Without settings, video is H.264 at the first frame's size and audio is
    // AAC mono at 44.1 kHz.
    virtual bool canAddInput(MediaType mediaType, const std::optional<AssetWriterSettings>& settings) const;
    virtual void addInput(MediaType mediaType, std::optional<AssetWriterSettings> settings); // ignored when refused
    // Kept for the caller's information: the queue is bounded the same way either way, and a
    // caller that is not real time waits for isReadyForMoreMediaData.
    virtual void setExpectsMediaDataInRealTime(bool realTime);

    virtual bool startWriting();                         // opens the file; false (status failed, error set) when it cannot
    virtual void startSession(RationalTime sourceTime);  // samples are placed relative to this source time
    virtual bool isReadyForMoreMediaData() const;        // false while the bounded queue is full (or not writing)
    virtual bool append(const SampleBuffer& sample);     // queues the sample; false when refused (not writing, full, failed)
    virtual void endSession(RationalTime sourceTime);    // nothing after this source time is written; the last frame lasts until it
    // Asynchronous: the completion runs on the writer's thread once the file is whole and closed
    // (status completed) or has failed; it runs, once, for every call, whatever the status.
    virtual void finishWriting(std::function<void()> completion);
    virtual void cancelWriting();                        // stops, removes the partial file, status cancelled

    virtual Status status() const;
    virtual std::optional<MediaWriterError> error() const;

protected:
    // For test doubles, which override every operation.
    AssetWriter() = default;

private:
    struct Core;

    AssetWriter(std::shared_ptr<Core> core, std::shared_ptr<SerialQueue> queue);

    std::shared_ptr<Core> core_;
    std::shared_ptr<SerialQueue> queue_;
};

} // namespace corvane
