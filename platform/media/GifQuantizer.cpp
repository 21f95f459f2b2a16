/*
 * Sends RGBA frames through an FFmpeg filter graph and hands each palette frame that comes out to
 * the caller's sink. The graph is built by the first add, and flush drops it, so an add after a
 * flush builds a new one. With a shared palette, a separate short-lived graph first makes the
 * palette from the first frame, and later frames are sampled against its colours. At the first
 * misfit the shared graph is drained before the per-frame graph replaces it, which keeps the
 * frames in order; the mode does not switch back.
 */
#include "platform/media/GifQuantizer.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/mem.h>
}

#include <string>
#include <utility>

namespace corvane {
namespace {

using WriterCode = MediaWriterError::Code;

// The split feeds each frame both to the palette maker and to the filter that applies the palette.
// stats_mode=single makes a palette for each frame, and new=1 makes paletteuse take up each new
// one.
constexpr const char* eachFramePalette =
    "[in]split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=1[p];"
    "[b][p]paletteuse=new=1:dither=sierra2_4a:alpha_threshold=128[out]";
// Only the rectangle that changed since the frame before is quantised (and dithered) again.
constexpr const char* sharedPalette =
    "[in][palette]paletteuse=diff_mode=rectangle:dither=sierra2_4a:alpha_threshold=128[out]";
constexpr const char* firstPalette = "[in]palettegen=reserve_transparent=1[out]";

// A colour farther than this from every palette entry is not shown by the palette.
constexpr int farColourDistance = 48;
// Every sampleStep-th pixel of every sampleStep-th row is looked at; a frame fits the palette
// unless more than one sample in misfitShare is far from it.
constexpr int sampleStep = 4;
constexpr int misfitShare = 100;

std::unexpected<MediaWriterError> filterFailure(int status)
{
    return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
}

// The name must match a label in the graph description, since that is how the parser links the
// source; format is an AVPixelFormat number.
struct Source {
    const char* name;
    int width;
    int height;
    int format;
};

// The filter contexts belong to the graph, so these pointers are valid only as long as it lives.
// The sources keep the order in which they were given.
struct Graph {
    ffmpeg::FilterGraphPtr graph;
    std::vector<AVFilterContext*> sources;
    AVFilterContext* sink = nullptr;
};

// The graph of `description`, which reads the sources by their names and writes "[out]".
std::expected<Graph, MediaWriterError> makeGraph(const std::vector<Source>& sources, const char* description)
{
    Graph made;
    made.graph.reset(avfilter_graph_alloc());
    if (!made.graph) return filterFailure(AVERROR(ENOMEM));
    for (const Source& source : sources) {
        // The time base of 1/100 matches frame times in hundredths of a second.
        const std::string arguments = "video_size=" + std::to_string(source.width) + "x" + std::to_string(source.height) +
                                      ":pix_fmt=" + std::to_string(source.format) + ":time_base=1/100:pixel_aspect=1/1";
        AVFilterContext* context = nullptr;
        const int status = avfilter_graph_create_filter(&context, avfilter_get_by_name("buffer"), source.name,
                                                        arguments.c_str(), nullptr, made.graph.get());
        if (status < 0) return filterFailure(status);
        made.sources.push_back(context);
    }
    int status = avfilter_graph_create_filter(&made.sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                              made.graph.get());
    if (status < 0) return filterFailure(status);

    AVFilterInOut* outputs = nullptr;
    // The names are from the parser's side: "outputs" are the open ends of the sources, "inputs"
    // that of the sink. Prepending from the last source to the first leaves the list in source
    // order.
    for (std::size_t index = sources.size(); index-- > 0;) {
        AVFilterInOut* output = avfilter_inout_alloc();
        if (!output) {
            avfilter_inout_free(&outputs);
            return filterFailure(AVERROR(ENOMEM));
        }
        // The name is duplicated because avfilter_inout_free frees it along with the entry.
        output->name = av_strdup(sources[index].name);
        output->filter_ctx = made.sources[index];
        output->next = outputs;
        outputs = output;
    }
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!inputs) {
        avfilter_inout_free(&outputs);
        return filterFailure(AVERROR(ENOMEM));
    }
    inputs->name = av_strdup("out");
    inputs->filter_ctx = made.sink;
    status = avfilter_graph_parse_ptr(made.graph.get(), description, &inputs, &outputs, nullptr);
    // The parser leaves whatever it did not link in the two lists, so they are freed on success
    // and failure alike.
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (status < 0) return filterFailure(status);
    status = avfilter_graph_config(made.graph.get(), nullptr);
    if (status < 0) return filterFailure(status);
    return made;
}

// Packs the top five bits of each channel into an index from 0 to 32767, the range of fits_: white
// gives 31 << 10 | 31 << 5 | 31 = 32767.
int colourCell(const std::uint8_t* rgba)
{
    return (rgba[0] >> 3) << 10 | (rgba[1] >> 3) << 5 | rgba[2] >> 3;
}

} // namespace

GifQuantizer::GifQuantizer(int width, int height, GifPalette palette)
    : width_(width), height_(height), palette_(palette), filtered_(av_frame_alloc())
{
}

GifQuantizer::~GifQuantizer() = default;

std::expected<void, MediaWriterError> GifQuantizer::openEachFrame()
{
    auto made = makeGraph({{"in", width_, height_, AV_PIX_FMT_RGBA}}, eachFramePalette);
    if (!made) return std::unexpected(made.error());
    // Moving the handle does not move the graph, so the source and sink pointers stay valid.
    graph_ = std::move(made->graph);
    source_ = made->sources.front();
    sink_ = made->sink;
    palette_ = GifPalette::eachFrame;
    return {};
}

// The first frame's palette is made first, so that later frames can be checked against it.
std::expected<void, MediaWriterError> GifQuantizer::openShared(const AVFrame& first)
{
    auto generator = makeGraph({{"in", width_, height_, AV_PIX_FMT_RGBA}}, firstPalette);
    if (!generator) return std::unexpected(generator.error());
    // The reference is kept because add sends this same frame through the shared graph afterwards.
    int status = av_buffersrc_add_frame_flags(generator->sources.front(), const_cast<AVFrame*>(&first),
                                              AV_BUFFERSRC_FLAG_KEEP_REF);
    // The null frame ends the stream; palettegen puts out its palette only then.
    if (status >= 0) status = av_buffersrc_add_frame_flags(generator->sources.front(), nullptr, 0);
    ffmpeg::FramePtr palette(av_frame_alloc());
    if (!palette) return filterFailure(AVERROR(ENOMEM));
    if (status >= 0) status = av_buffersink_get_frame(generator->sink, palette.get());
    if (status < 0) return filterFailure(status);

    colours_.clear();
    for (int y = 0; y < palette->height; ++y) {
        // Each palette entry is a 32-bit word with alpha in the top byte. Entries with zero alpha
        // are skipped, as they cannot show an opaque colour.
        const auto* row = reinterpret_cast<const std::uint32_t*>(palette->data[0] + y * palette->linesize[0]);
        for (int x = 0; x < palette->width; ++x)
            if (row[x] >> 24 != 0) colours_.push_back(row[x] & 0xffffff);
    }
    // Verdicts reached for an earlier palette do not hold for this one.
    fits_.assign(1 << 15, 0);

    auto made = makeGraph({{"in", width_, height_, AV_PIX_FMT_RGBA},
                           {"palette", palette->width, palette->height, palette->format}},
                          sharedPalette);
    if (!made) return std::unexpected(made.error());
    // The one palette frame serves every later frame.
    palette->pts = first.pts;
    status = av_buffersrc_add_frame_flags(made->sources[1], palette.get(), 0);
    // Ending the palette stream lets paletteuse go on with the one palette instead of waiting for
    // another.
    if (status >= 0) status = av_buffersrc_add_frame_flags(made->sources[1], nullptr, 0);
    if (status < 0) return filterFailure(status);
    // The members are set only once every step has worked, so a failed opening leaves graph_
    // empty.
    graph_ = std::move(made->graph);
    source_ = made->sources.front();
    sink_ = made->sink;
    return {};
}

// The first colour seen in a cell decides for the whole cell, so the palette is searched at most
// once per cell, at the price of some precision near the limit.
bool GifQuantizer::fitsColour(const std::uint8_t* rgba)
{
    std::int8_t& known = fits_[std::size_t(colourCell(rgba))];
    if (known != 0) return known > 0;
    bool fits = false;
    for (const std::uint32_t colour : colours_) {
        const int red = int(colour >> 16 & 0xff) - rgba[0];
        const int green = int(colour >> 8 & 0xff) - rgba[1];
        const int blue = int(colour & 0xff) - rgba[2];
        // Squared distances avoid a root: the limit is 48 * 48 = 2304, so 27 off in each channel
        // (2187) fits and 28 off (2352) does not.
        if (red * red + green * green + blue * blue <= farColourDistance * farColourDistance) {
            fits = true;
            break;
        }
    }
    known = fits ? 1 : -1;
    return fits;
}

bool GifQuantizer::fitsPalette(const AVFrame& frame)
{
    int samples = 0;
    int misfits = 0;
    for (int y = 0; y < frame.height; y += sampleStep) {
        const std::uint8_t* row = frame.data[0] + y * frame.linesize[0];
        for (int x = 0; x < frame.width; x += sampleStep) {
            const std::uint8_t* pixel = row + x * 4;
            if (pixel[3] < 128) continue; // transparent in the GIF
            ++samples;
            if (!fitsColour(pixel)) ++misfits;
        }
    }
    // A 640 by 360 opaque frame gives 160 * 90 = 14400 samples, so 144 misfits still pass and 145
    // do not. A fully transparent frame has no samples and fits.
    return misfits * misfitShare <= samples;
}

std::expected<void, MediaWriterError> GifQuantizer::add(const AVFrame& frame, const Sink& sink)
{
    // The constructor cannot report a failed allocation, so it is reported here.
    if (!filtered_) return filterFailure(AVERROR(ENOMEM));
    if (!graph_) {
        auto opened = palette_ == GifPalette::firstFrame ? openShared(frame) : openEachFrame();
        if (!opened) return opened;
    } else if (palette_ == GifPalette::firstFrame && !fitsPalette(frame)) {
        // The frames before keep the shared palette; this one and the ones after get their own.
        if (auto flushed = flush(sink); !flushed) return flushed;
        // This comes after the flush because it replaces graph_, and frames still held in the old
        // graph would be lost.
        if (auto opened = openEachFrame(); !opened) return opened;
    }
    const int status = av_buffersrc_add_frame_flags(source_, const_cast<AVFrame*>(&frame), AV_BUFFERSRC_FLAG_KEEP_REF);
    if (status < 0) return filterFailure(status);
    return drain(sink);
}

std::expected<void, MediaWriterError> GifQuantizer::flush(const Sink& sink)
{
    // Nothing was added, or everything was already flushed.
    if (!graph_) return {};
    const int status = av_buffersrc_add_frame_flags(source_, nullptr, 0);
    if (status < 0) return filterFailure(status);
    auto drained = drain(sink);
    // The graph goes even if the sink failed, since it takes no frames after its end mark; the
    // result is returned afterwards.
    graph_.reset();
    source_ = sink_ = nullptr;
    return drained;
}

std::expected<void, MediaWriterError> GifQuantizer::drain(const Sink& sink)
{
    while (true) {
        const int status = av_buffersink_get_frame(sink_, filtered_.get());
        // Both are normal ends: the graph needs more input, or it has given its last frame after a
        // flush.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return {};
        if (status < 0) return filterFailure(status);
        auto taken = sink(*filtered_);
        // The same frame is reused for each turn, so it is released even when the sink fails. A
        // sink that keeps the picture needs its own reference.
        av_frame_unref(filtered_.get());
        if (!taken) return taken;
    }
}

} // namespace corvane
