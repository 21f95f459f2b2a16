/*
 * Finds the cameras in a device folder by node name and by what each driver reports.
 * listCameraNodes() first gathers the matching names in number order, then queries each node and
 * keeps those that can capture, so repeated bus names are numbered in a stable order.
 * cameraNodesAccessible() looks only at access rights and opens no node. A folder that cannot be
 * opened counts as one without nodes.
 */
#include "platform/capture/CameraNodes.h"

#include <linux/videodev2.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace corvane {
namespace {

constexpr std::string_view videoNodePrefix = "video";

// The whole rest of the name must be a number that fits an int: "video12" gives 12, while "video"
// and "video1a" give nothing.
std::optional<int> nodeNumber(std::string_view name)
{
    if (!name.starts_with(videoNodePrefix) || name.size() == videoNodePrefix.size()) return std::nullopt;
    int number = 0;
    const auto digits = name.substr(videoNodePrefix.size());
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

std::optional<v4l2_capability> queryCapability(const std::filesystem::path& node)
{
    // Non-blocking, so that a stuck driver cannot hold the listing.
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    v4l2_capability capability{};
    const int result = ::ioctl(fd, VIDIOC_QUERYCAP, &capability);
    ::close(fd);
    if (result < 0) return std::nullopt;
    return capability;
}

bool capturesVideo(const v4l2_capability& capability)
{
    // With DEVICE_CAPS, capabilities describes the whole device and device_caps this node.
    const auto caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    // Both bits are required: a node that captures but cannot stream is left out.
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

std::string fieldText(const __u8* field, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(field);
    // A driver text that fills the whole field may have no terminating zero, so the length is
    // bounded by the field's size.
    return std::string(text, strnlen(text, size));
}

} // namespace

bool isVideoNodeName(std::string_view name)
{
    return nodeNumber(name).has_value();
}

std::vector<CaptureDevice> listCameraNodes(const std::filesystem::path& folder)
{
    // Directory order is unspecified; the map sorts by number, which puts "video2" before
    // "video10". If two names give the same number, such as "video1" and "video01", the first one
    // met is kept.
    std::map<int, std::filesystem::path> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (const auto number = nodeNumber(entry.path().filename().string())) nodes.emplace(*number, entry.path());

    std::vector<CaptureDevice> cameras;
    std::map<std::string, int> seenBuses;
    for (const auto& [number, node] : nodes) {
        const auto capability = queryCapability(node);
        // Skipped before the bus is counted, so a camera's metadata node does not use up a suffix.
        if (!capability || !capturesVideo(*capability)) continue;
        // The bus stays the same when the node number changes; a device with two capture
        // nodes on one bus tells them apart by their order.
        auto uniqueID = fieldText(capability->bus_info, sizeof capability->bus_info);
        // A driver that reports no bus is identified by its path, which does change with the node
        // number.
        if (uniqueID.empty()) uniqueID = node.string();
        // The count is taken before the suffix is added: two capture nodes on "usb-1" become
        // "usb-1" and "usb-1#2".
        if (const int seen = seenBuses[uniqueID]++; seen > 0) uniqueID += "#" + std::to_string(seen + 1);
        auto name = fieldText(capability->card, sizeof capability->card);
        if (name.empty()) name = node.filename().string();
        cameras.push_back({.uniqueID = uniqueID, .localizedName = name, .mediaTypes = {MediaType::video},
                           .devicePath = node.string(), .sourceName = {}});
    }
    return cameras;
}

bool cameraNodesAccessible(const std::filesystem::path& folder)
{
    bool anyNode = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!isVideoNodeName(entry.path().filename().string())) continue;
        anyNode = true;
        // The effective user's rights, as an open() would meet them.
        if (::faccessat(AT_FDCWD, entry.path().c_str(), R_OK | W_OK, AT_EACCESS) == 0) return true;
    }
    // Reached when no node could be both read and written: false if there was one, true if there
    // was none.
    return !anyNode;
}

} // namespace corvane
