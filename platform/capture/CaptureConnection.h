#pragma once

#include "platform/media/SampleBuffer.h"

#include <atomic>
#include <memory>

namespace corvane {

class CaptureInput;
class CaptureDataOutput;
class VideoPreviewLayer;

// Joins one port of an input (the port of one media type) to a data output or to a preview
// layer. A connection is made outside any session and added to one.
class CaptureConnection {
public:
    CaptureConnection(std::shared_ptr<CaptureInput> input, MediaType port, std::shared_ptr<CaptureDataOutput> output)
        : input_(std::move(input)), port_(port), output_(std::move(output))
    {
    }
    CaptureConnection(std::shared_ptr<CaptureInput> input, MediaType port, std::shared_ptr<VideoPreviewLayer> layer)
        : input_(std::move(input)), port_(port), layer_(std::move(layer))
    {
    }

    const std::shared_ptr<CaptureInput>& input() const { return input_; }
    MediaType port() const { return port_; }
    const std::shared_ptr<CaptureDataOutput>& output() const { return output_; }
    const std::shared_ptr<VideoPreviewLayer>& previewLayer() const { return layer_; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    std::shared_ptr<CaptureInput> input_;
    MediaType port_;
    std::shared_ptr<CaptureDataOutput> output_;
    std::shared_ptr<VideoPreviewLayer> layer_;
    std::atomic<bool> enabled_ = true;
};

} // namespace corvane
