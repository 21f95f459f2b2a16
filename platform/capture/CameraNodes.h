#pragma once

#include "platform/capture/CaptureDevice.h"

#include <filesystem>
#include <vector>

namespace corvane {

// The cameras among the V4L2 nodes "video<n>" of a folder, by node number: the nodes that
// capture single-planar video by streaming (what the V4L2 demuxer reads). Metadata and output
// nodes of the same device are left out. Nodes that cannot be opened are left out too.
std::vector<CaptureDevice> listCameraNodes(const std::filesystem::path& folder = "/dev");

// Whether the program may open the camera nodes: at least one V4L2 node "video<n>" of the folder
// can be read and written (the rights of the "video" group), or there is no node at all: with no
// camera there is nothing to grant, and asking the user on every recording would not bring one.
bool cameraNodesAccessible(const std::filesystem::path& folder = "/dev");

// Whether a file name in the device folder is a V4L2 video node ("video0", "video12").
bool isVideoNodeName(std::string_view name);

} // namespace corvane
