#pragma once

#include <QSize>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace corvane {

// A named output-size preset. Its value is the size request that the snapshot attributes store
// and the core's layout reads: empty (the content's own size), "r=<ratio>" (the content's width,
// the height from the ratio), or "w=<width>,h=<height>" (exactly that size).
struct ImageSize {
    QString name;  // shown to the user
    QString value; // the size request
    std::vector<ImageSize> children; // a group of presets; every built-in preset has none
    bool builtIn = false;

    // The 110 built-in presets, in the order the size pop-up lists them. Made once, never changed.
    static const std::vector<ImageSize>& builtIns();
    // Three of them that other code names: "Auto" (the first), "720p" and "1080p" (the last two).
    static const ImageSize& automatic();
    static const ImageSize& hd720();
    static const ImageSize& hd1080();

    // The first preset, in list order, whose name equals the text exactly (case-sensitive, nothing
    // trimmed). A group is not a choice of its own: the search looks among its children instead
    // and goes on after it when none of them matches.
    static std::optional<ImageSize> find(QStringView name, const std::vector<ImageSize>& presets);

    // The pixel size of a movie export: 1280 x 720 for a preset equal to "720p", 1920 x 1080 for
    // one equal to "1080p", else 0 x 0 (the exporter's automatic size).
    QSize exportSize() const;

    // Equal when all four fields are, children recursively and in order.
    bool operator==(const ImageSize& other) const;
    // Equal presets hash alike.
    std::size_t hashValue() const;
};

} // namespace corvane

template <>
struct std::hash<corvane::ImageSize> {
    std::size_t operator()(const corvane::ImageSize& value) const noexcept { return value.hashValue(); }
};
