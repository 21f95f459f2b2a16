#include "platform/capture/X11Displays.h"

#include "platform/capture/X11Connection.h"
#include "platform/system/XcbSupport.h"

#include <xcb/randr.h>

#include <algorithm>

namespace corvane {
namespace x11 {
namespace {

using ResourcesReply = XcbPointer<xcb_randr_get_screen_resources_current_reply_t>;

ResourcesReply screenResources(xcb_connection_t* connection, xcb_window_t root)
{
    return ResourcesReply(xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
}

std::optional<QRect> crtcBounds(xcb_connection_t* connection, xcb_randr_crtc_t crtc, xcb_timestamp_t timestamp)
{
    if (crtc == XCB_NONE) return std::nullopt;
    const XcbPointer<xcb_randr_get_crtc_info_reply_t> info(
        xcb_randr_get_crtc_info_reply(connection, xcb_randr_get_crtc_info(connection, crtc, timestamp), nullptr));
    if (!info || info->width == 0 || info->height == 0) return std::nullopt;
    return QRect(info->x, info->y, info->width, info->height);
}

std::optional<QRect> outputBounds(xcb_connection_t* connection, xcb_randr_output_t output, xcb_timestamp_t timestamp)
{
    const XcbPointer<xcb_randr_get_output_info_reply_t> info(
        xcb_randr_get_output_info_reply(connection, xcb_randr_get_output_info(connection, output, timestamp), nullptr));
    if (!info || info->status != XCB_RANDR_SET_CONFIG_SUCCESS) return std::nullopt;
    return crtcBounds(connection, info->crtc, timestamp);
}

} // namespace

bool announceRandr(xcb_connection_t* connection)
{
    if (!hasExtension(connection, &xcb_randr_id)) return false;
    const XcbPointer<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    return version && (version->major_version > 1 || version->minor_version >= 3);
}

std::vector<ScreenDisplay> readDisplays(xcb_connection_t* connection, std::uint32_t root)
{
    std::vector<ScreenDisplay> displays;
    const ResourcesReply resources = screenResources(connection, root);
    if (!resources) return displays;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int index = 0; index < count; ++index) {
        if (const auto bounds = outputBounds(connection, outputs[index], resources->config_timestamp))
            displays.push_back({outputs[index], *bounds});
    }
    return displays;
}

std::optional<QRect> readDisplayBounds(xcb_connection_t* connection, std::uint32_t root, std::uint32_t displayId)
{
    const ResourcesReply resources = screenResources(connection, root);
    if (!resources) return std::nullopt;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    // Asking the server about an id that is no output would be an error: look it up first.
    for (int index = 0; index < count; ++index) {
        if (outputs[index] == displayId) return outputBounds(connection, displayId, resources->config_timestamp);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> readPrimaryOutput(xcb_connection_t* connection, std::uint32_t root)
{
    const XcbPointer<xcb_randr_get_output_primary_reply_t> primary(
        xcb_randr_get_output_primary_reply(connection, xcb_randr_get_output_primary(connection, root), nullptr));
    if (!primary || primary->output == XCB_NONE) return std::nullopt;
    return primary->output;
}

} // namespace x11

namespace {

DisplayReading serverReading(const x11::Connection& connection)
{
    return {[&] { return x11::readDisplays(connection.get(), connection.root()); },
            [&] { return x11::readPrimaryOutput(connection.get(), connection.root()); }};
}

} // namespace

std::expected<std::vector<ScreenDisplay>, CaptureInputError> screenDisplays(const X11Session& session)
{
    auto connection = x11::connectForCapture(session);
    if (!connection) return std::unexpected(connection.error());
    if (!x11::announceRandr(connection->get())) return std::unexpected(CaptureInputError::missingExtension);
    return screenDisplays(serverReading(*connection));
}

std::vector<ScreenDisplay> screenDisplays(const DisplayReading& reading)
{
    return mainDisplayFirst(reading.displays(), reading.primaryOutput());
}

std::vector<ScreenDisplay> mainDisplayFirst(std::vector<ScreenDisplay> displays, std::optional<std::uint32_t> primaryId)
{
    if (!primaryId) return displays;
    const auto primary = std::ranges::find(displays, *primaryId, &ScreenDisplay::displayId);
    if (primary != displays.end()) std::rotate(displays.begin(), primary, primary + 1);
    return displays;
}

} // namespace corvane

namespace corvane {

std::optional<ScreenDisplay> mainDisplay(const X11Session& session)
{
    auto connection = x11::connectForCapture(session);
    if (!connection || !x11::announceRandr(connection->get())) return std::nullopt;
    const auto displays = screenDisplays(serverReading(*connection));
    if (displays.empty()) return std::nullopt;
    return displays.front();
}

} // namespace corvane
