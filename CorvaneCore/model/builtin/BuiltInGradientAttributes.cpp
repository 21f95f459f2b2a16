/*
 * Holds the gradients as compact JSON and hands them to the shared table code, which indexes them
 * on first use and decodes one at each lookup.
 */
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"

#include <array>

namespace corvane {
namespace {

// The first entry is the default, so reordering the list changes it. Names are lookup keys exactly
// as spelt here, and a changed spelling makes the old name unknown. Each record has one offset for
// each colour, rising from 0 to 1: the six colours of the cool-to-warm spectrum lie 0.2 apart. The
// array size must follow the list, since unfilled places would become entries with empty names,
// and two of those would stop the program as duplicates.
constexpr std::array<BuiltInEntry, 13> gradients{{
    {"axial_luminous-vivid-amber-to-luminous-vivid-orange",
     R"({"colors":["#FCB900","#FF6900"],"angle":135,"type":"axial","offsets":[0,1]})"},
    {"axial_luminous-dusk",
     R"({"colors":["#FFCB70","#C751C0","#4158D0"],"angle":135,"type":"axial","offsets":[0,0.5,1]})"},
    {"axial_uminous-vivid-orange-to-vivid-red",
     R"({"colors":["#FF6900","#CF2E2E"],"angle":135,"type":"axial","offsets":[0,1]})"},
    {"axial_very-light-gray-to-cyan-bluish-gray",
     R"({"colors":["#EEEEEE","#A9B8C3"],"angle":135,"type":"axial","offsets":[0,1]})"},
    {"axial_vivid-cyan-blue-to-vivid-purple",
     R"({"colors":["#0693E3","#9B51E0"],"angle":135,"type":"axial","offsets":[0,1]})"},
    {"axial_blush-bordeaux",
     R"({"colors":["#FECDA5","#FE2D2D","#6B003E"],"angle":135,"type":"axial","offsets":[0,0.5,1]})"},
    {"axial_midnight",
     R"({"colors":["#020381","#2874FC"],"angle":135,"type":"axial","offsets":[0,1]})"},
    {"axial_cool-to-warm-spectrum",
     R"({"colors":["#4AEADC","#9778D1","#CF2ABA","#EE2C82","#FB6962","#FEF84C"],"angle":135,"type":"axial","offsets":[0,0.2,0.4,0.6,0.8,1]})"},
    {"axial_blush-light-purple",
     R"({"colors":["#FFCEEC","#9896F0"],"angle":135,"type":"axial","offsets":[0,1]})"},
    {"axial_pale-ocean",
     R"({"colors":["#FFF5CB","#B6E3D4","#33A7B5"],"angle":135,"type":"axial","offsets":[0,0.5,1]})"},
    {"axial_light-green-cyan-to-vivid-green-cyan",
     R"({"colors":["#7ADCB4","#00D082"],"angle":135,"type":"axial","offsets":[0,1]})"},
    {"axial_electric-grass",
     R"({"colors":["#CAF880","#71CE7E"],"angle":135,"type":"axial","offsets":[0,1]})"},
    {"axial_dusk",
     R"({"colors":["#FFCB70","#C751C0","#2E5ED9"],"angle":135,"type":"axial","offsets":[0,0.16312283335008038,1]})"},
}};

} // namespace

// The span views static storage, which meets the table's demand that entries live as long as the
// program.
std::span<const BuiltInEntry> BuiltInGradientAttributes::entries() { return gradients; }

} // namespace corvane
