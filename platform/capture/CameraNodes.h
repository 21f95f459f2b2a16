#pragma once

#include "platform/capture/CaptureDevice.h"

#include <filesystem>
#include <vector>

namespace corvane {

// The cameras among the V4L2 nodes "video<n>" of a folder, by node number: the nodes that
// capture single-planar video by streaming (what the V4L2 demuxer reads). Metadata and output
// nodes of the same device are left out. Nodes that cannot be opened are left out too.
std::vector<CaptureDevice> listCameraNodes(const std::filesystem::path& folder = "/dev");

// Whether a file name in the device folder is a V4L2 video node ("video0", "video12").
bool isVideoNodeName(std::string_view name);

} // namespace corvane
