#pragma once

#include "platform/media/MediaWriterError.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/SessionWindow.h"

#include <expected>

namespace corvane {

// One input of an asset writer: turns its samples into an encoded track of the writer's file.
// Used from one thread at a time; dropping it unfinished frees everything and closes the file.
class SampleEncoder {
public:
    virtual ~SampleEncoder() = default;

    // Creates the file (and, when the settings fix the format, the stream): a place that cannot
    // be written fails here rather than at the first sample.
    virtual std::expected<void, MediaWriterError> start() = 0;
    // Encodes the part of the sample that falls inside the session.
    virtual std::expected<void, MediaWriterError> add(const SampleBuffer& sample, const SessionWindow& session) = 0;
    // Encodes what is held back, drains the encoder and writes the trailer: the file is whole
    // and closed afterwards.
    virtual std::expected<void, MediaWriterError> finish(const SessionWindow& session) = 0;
};

} // namespace corvane
