/*
 * Holds the fixed table of output-size presets and finds, compares and hashes presets. A preset
 * carries its size as request text, which nothing here parses: exportSize() recognises two presets
 * by equality instead and writes their pixel sizes out. The three named presets are made in
 * functions of their own and copied into the table, so an entry taken from the table still equals
 * the named one. Equality and hash both cover name, value, children and the built-in mark, and
 * both descend into children.
 */
#include "Corvane/settings/ImageSize.h"

#include "commons/collections/HashCombine.h"

#include <QHash>

namespace corvane {

namespace {

// Fills the fields by position, so it depends on their order in the struct. Both texts must end in
// a null character, because fromUtf16() gets no length here and reads up to the terminator.
ImageSize preset(const char16_t* name, const char16_t* value)
{
    return ImageSize{QString::fromUtf16(name), QString::fromUtf16(value), {}, true};
}

} // namespace

const ImageSize& ImageSize::automatic()
{
    // A static inside a function is made on the first call, by one thread while others wait. That
    // also lets code that runs before main() ask for the preset, whatever the order in which the
    // files' globals are made.
    static const ImageSize size = preset(u"Auto", u"");
    return size;
}

const ImageSize& ImageSize::hd720()
{
    static const ImageSize size = preset(u"720p", u"w=1280,h=720");
    return size;
}

const ImageSize& ImageSize::hd1080()
{
    static const ImageSize size = preset(u"1080p", u"w=1920,h=1080");
    return size;
}

// The entries are copies, so automatic() and the table's first entry are equal but live at
// different addresses: compare presets by value, not by pointer. The three functions called while
// the table is being made must not call builtIns() in turn, since entering a static's
// initialisation again while it runs is undefined. A new entry needs a name of its own, as find()
// stops at the first match and would not reach the second.
const std::vector<ImageSize>& ImageSize::builtIns()
{
    // The inch sign is the plain double quote; one name has the typographic closing quote.
    static const std::vector<ImageSize> list{
        ImageSize::automatic(),
        preset(u"16:9 aspect ratio", u"r=1.77"),
        preset(u"4:3 aspect ratio", u"r=1.33"),
        preset(u"Facebook Profile", u"w=180,h=180"),
        preset(u"Facebook Cover Image", u"w=820,h=312"),
        preset(u"Facebook Shared Link", u"w=1200,h=630"),
        preset(u"Facebook Shared Image", u"w=1200,h=630"),
        preset(u"Facebook Event Cover", u"w=1920,h=1080"),
        preset(u"Twitter Profile", u"w=400,h=400"),
        preset(u"Twitter Header", u"w=1500,h=500"),
        preset(u"iPad Pro (6th gen 12.9\") (12.9\")", u"w=2048,h=2732"),
        preset(u"iPad Pro (6th gen 11\") (11\")", u"w=1668,h=2388"),
        preset(u"iPad Pro (5th gen 12.9\") (12.9\")", u"w=2048,h=2732"),
        preset(u"iPad Pro (5th gen 11\") (11\")", u"w=1668,h=2388"),
        preset(u"iPad Pro (4th gen 12.9\") (12.9\")", u"w=2048,h=2732"),
        preset(u"iPad Pro (4th gen 11\") (11\")", u"w=1668,h=2388"),
        preset(u"iPad Pro (3rd gen 12.9\") (12.9\")", u"w=2048,h=2732"),
        preset(u"iPad Pro (3rd gen 11\") (11\")", u"w=1668,h=2388"),
        preset(u"iPad Pro (2nd gen 12.9\") (12.9\")", u"w=2048,h=2732"),
        preset(u"iPad Pro (2nd gen 10.5\") (10.5\")", u"w=1668,h=2224"),
        preset(u"iPad Pro (1st gen 9.7”) (9.7\")", u"w=1536,h=2048"),
        preset(u"iPad Pro (1st gen 12.9\") (12.9\")", u"w=2048,h=2732"),
        preset(u"iPad Air (5th gen) (10.9\")", u"w=1640,h=2360"),
        preset(u"iPad Air (4th gen) (10.9\")", u"w=1640,h=2360"),
        preset(u"iPad Air (3rd gen) (10.5\")", u"w=1668,h=2224"),
        preset(u"iPad Air 2 (9.7\")", u"w=1536,h=2048"),
        preset(u"iPad Air (9.7\")", u"w=1536,h=2048"),
        preset(u"iPad 10th gen (10.9\")", u"w=1640,h=2360"),
        preset(u"iPad 9th gen (10.2\")", u"w=1620,h=2160"),
        preset(u"iPad 8th gen (10.2\")", u"w=1620,h=2160"),
        preset(u"iPad 7th gen (10.2\")", u"w=1620,h=2160"),
        preset(u"iPad 6th gen (9.7\")", u"w=1536,h=2048"),
        preset(u"iPad 5th gen (9.7\")", u"w=1536,h=2048"),
        preset(u"iPad 4th gen (9.7\")", u"w=1536,h=2048"),
        preset(u"iPad 3rd gen (9.7\")", u"w=1536,h=2048"),
        preset(u"iPad 2nd gen (9.7\")", u"w=768,h=1024"),
        preset(u"iPad 1st gen (9.7\")", u"w=768,h=1024"),
        preset(u"iPad Mini (6th gen) (8.3\")", u"w=1488,h=2266"),
        preset(u"iPad Mini (5th gen) (7.9\")", u"w=1536,h=2048"),
        preset(u"iPad mini 4 (7.9\")", u"w=1536,h=2048"),
        preset(u"iPad mini 3 (7.9\")", u"w=1536,h=2048"),
        preset(u"iPad mini 2 (7.9\")", u"w=1536,h=2048"),
        preset(u"iPad mini (7.9\")", u"w=768,h=1024"),
        preset(u"iPhone 14 Plus (6.7\")", u"w=1284,h=2778"),
        preset(u"iPhone 14 Pro Max (6.7\")", u"w=1290,h=2796"),
        preset(u"iPhone 14 Pro (6.1\")", u"w=1179,h=2556"),
        preset(u"iPhone 14 (6.1\")", u"w=1170,h=2532"),
        preset(u"iPhone 13 (6.06\")", u"w=1170,h=2532"),
        preset(u"iPhone 13 mini (5.42\")", u"w=1080,h=2340"),
        preset(u"iPhone 13 Pro Max (6.68\")", u"w=1284,h=2778"),
        preset(u"iPhone 13 Pro (6.06\")", u"w=1170,h=2532"),
        preset(u"iPhone 12 (6.06\")", u"w=1170,h=2532"),
        preset(u"iPhone 12 mini (5.42\")", u"w=1080,h=2340"),
        preset(u"iPhone 12 Pro Max (6.68\")", u"w=1284,h=2778"),
        preset(u"iPhone 12 Pro (6.06\")", u"w=1170,h=2532"),
        preset(u"iPhone 11 Pro Max (6.46\")", u"w=1242,h=2688"),
        preset(u"iPhone 11 Pro (5.85\")", u"w=1125,h=2436"),
        preset(u"iPhone 11 (6.1\")", u"w=828,h=1792"),
        preset(u"iPhone XR (6.06\")", u"w=828,h=1792"),
        preset(u"iPhone XS Max (6.46\")", u"w=1242,h=2688"),
        preset(u"iPhone XS (5.85\")", u"w=1125,h=2436"),
        preset(u"iPhone X (5.85\")", u"w=1125,h=2436"),
        preset(u"iPhone 8 Plus (5.5\")", u"w=1242,h=2208"),
        preset(u"iPhone 8 (4.7\")", u"w=750,h=1334"),
        preset(u"iPhone 7 Plus (5.5\")", u"w=1242,h=2208"),
        preset(u"iPhone 7 (4.7\")", u"w=750,h=1334"),
        preset(u"iPhone 6s Plus (5.5\")", u"w=1242,h=2208"),
        preset(u"iPhone 6s (4.7\")", u"w=750,h=1334"),
        preset(u"iPhone 6 Plus (5.5\")", u"w=1242,h=2208"),
        preset(u"iPhone 6 (4.7\")", u"w=750,h=1334"),
        preset(u"iPhone 5C (4\")", u"w=640,h=1136"),
        preset(u"iPhone 5S (4\")", u"w=640,h=1136"),
        preset(u"iPhone 5 (4\")", u"w=640,h=1136"),
        preset(u"iPhone 4S (3.5\")", u"w=640,h=960"),
        preset(u"iPhone 4 (3.5\")", u"w=640,h=960"),
        preset(u"iPhone 3GS (3.5\")", u"w=320,h=480"),
        preset(u"iPhone 3G (3.5\")", u"w=320,h=480"),
        preset(u"iPhone 1st gen (3.5\")", u"w=320,h=480"),
        preset(u"iPhone SE 3rd gen (4.7\")", u"w=750,h=1334"),
        preset(u"iPhone SE 2nd gen (4.7\")", u"w=750,h=1334"),
        preset(u"iPhone SE 1st gen (4\")", u"w=640,h=1136"),
        preset(u"iPod touch 7th gen (4\")", u"w=640,h=1136"),
        preset(u"iPod touch 6th gen (4\")", u"w=640,h=1136"),
        preset(u"iPod touch 5th gen (4\")", u"w=640,h=1136"),
        preset(u"iPod touch 4th gen (3.5\")", u"w=640,h=960"),
        preset(u"iPod touch 3rd gen (3.5\")", u"w=320,h=480"),
        preset(u"iPod touch 2nd gen (3.5\")", u"w=320,h=480"),
        preset(u"iPod touch 1st gen (3.5\")", u"w=320,h=480"),
        preset(u"nHD (640x360)", u"w=640,h=360"),
        preset(u"SVGA (800x600)", u"w=800,h=600"),
        preset(u"XGA (1024x768)", u"w=1024,h=768"),
        preset(u"WXGA (1280x720)", u"w=1280,h=720"),
        preset(u"WXGA (1280x800)", u"w=1280,h=800"),
        preset(u"SXGA (1280x1024)", u"w=1280,h=1024"),
        preset(u"HD (1360x768)", u"w=1360,h=768"),
        preset(u"WXGA+ (1440x900)", u"w=1440,h=900"),
        preset(u"HD+ (1600x900)", u"w=1600,h=900"),
        preset(u"UXGA (1600x1200)", u"w=1600,h=1200"),
        preset(u"WSXGA+ (1680x1050)", u"w=1680,h=1050"),
        preset(u"FHD (1920x1080)", u"w=1920,h=1080"),
        preset(u"WUXGA (1920x1200)", u"w=1920,h=1200"),
        preset(u"QWXGA (2048x1152)", u"w=2048,h=1152"),
        preset(u"QXGA (2048x1536)", u"w=2048,h=1536"),
        preset(u"UWFHD (2560x1080)", u"w=2560,h=1080"),
        preset(u"QHD (2560x1440)", u"w=2560,h=1440"),
        preset(u"WQXGA (2560x1600)", u"w=2560,h=1600"),
        preset(u"UWQHD (3440x1440)", u"w=3440,h=1440"),
        preset(u"4KUHD (3840x2160)", u"w=3840,h=2160"),
        ImageSize::hd720(),
        ImageSize::hd1080(),
    };
    return list;
}

// Returns a copy of the preset, so the result stays valid after the list it came from is gone. The
// search calls itself once per level of nested groups.
std::optional<ImageSize> ImageSize::find(QStringView name, const std::vector<ImageSize>& presets)
{
    for (const ImageSize& size : presets) {
        // Having children is what makes a preset a group; one with an empty child list is matched
        // by its own name like a plain preset.
        if (!size.children.empty()) {
            if (auto found = find(name, size.children)) return found;
            // Skips the name test below for a group. In a list of a group "Phones" with the
            // children "A" and "B", followed by a plain preset "Phones", a search for "Phones"
            // tries A and B, moves on and returns the plain one.
            continue;
        }
        if (size.name == name) return size;
    }
    return std::nullopt;
}

QSize ImageSize::exportSize() const
{
    // The whole preset is compared, not its size. "FHD (1920x1080)" has the same value as "1080p"
    // but another name, so it gives 0 x 0, and so does a preset named "720p" whose builtIn is
    // false. Changing a size in hd720() or hd1080() means changing the numbers here as well.
    if (*this == hd720()) return {1280, 720};
    if (*this == hd1080()) return {1920, 1080};
    return {0, 0};
}

bool ImageSize::operator==(const ImageSize& other) const
{
    // Comparing the child lists calls this operator again for each pair of children, and ends at
    // presets that have none.
    return name == other.name && value == other.value && builtIn == other.builtIn && children == other.children;
}

std::size_t ImageSize::hashValue() const
{
    // Uses the same four fields as operator==. A field added here but not there would let equal
    // presets hash differently, and a hash container would then miss them.
    std::size_t seed = 0;
    wren::hashCombine(seed, qHash(name));
    wren::hashCombine(seed, qHash(value));
    // The child count separates a preset's own part from its children's, and a child's hash
    // already includes the children below it.
    wren::hashCombine(seed, children.size());
    for (const ImageSize& child : children) wren::hashCombine(seed, child.hashValue());
    wren::hashCombine(seed, builtIn ? 1 : 0);
    return seed;
}

} // namespace corvane
