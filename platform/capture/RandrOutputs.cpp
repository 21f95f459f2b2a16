/*
 * Finds an X11 output by name over the connection that Qt already holds. It fetches the output
 * list of the first screen, then asks for one output after another until a name matches, waiting
 * for each reply in turn.
 */
#include "platform/capture/RandrOutputs.h"

#include <QGuiApplication>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace corvane {
namespace {

// xcb allocates replies with malloc, so they must be released with free, not delete.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

xcb_connection_t* x11Connection()
{
    // Null without an application object or on a platform other than X11. The connection stays
    // Qt's and must not be closed here.
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return application ? application->connection() : nullptr;
}

} // namespace

std::optional<std::uint32_t> randrOutputId(const QString& outputName)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;

    const ReplyPointer<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, screen->root), nullptr));
    if (!resources) return std::nullopt;

    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    const QByteArray wanted = outputName.toUtf8();
    for (int index = 0; index < count; ++index) {
        const ReplyPointer<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[index], resources->config_timestamp), nullptr));
        // An output that gives no reply is passed over and the search goes on.
        if (!info) continue;
        // The name in the reply has no terminating zero, so its length is needed.
        const QByteArray name(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                              xcb_randr_get_output_info_name_length(info.get()));
        if (name == wanted) return outputs[index];
    }
    return std::nullopt;
}

} // namespace corvane
