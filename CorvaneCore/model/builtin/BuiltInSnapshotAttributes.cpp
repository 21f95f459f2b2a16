/*
 * Supplies the one built-in document preset as JSON text to the shared table code. As the only
 * entry it is also the first, so it serves both defaultJSON and defaultValue, and any name but
 * "default" finds nothing. The text must keep decoding to the record, because defaultValue stops
 * the program when it does not. It is written as adjacent raw literals that the compiler joins
 * with nothing between them, so each piece has to continue exactly where the one before it ends,
 * commas and quotes included.
 */
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"

#include <array>

namespace corvane {
namespace {

// The look of a new document: code in the "xcode-dark" theme in a window frame with buttons,
// on a gradient background. Keys that are no fields of the records are ignored when read.
constexpr std::array<BuiltInEntry, 1> presets{{
    {"default",
     R"({"intermediateAttributes":{"buttonAttributes":{"buttonType":"macos","height":20},"useThemeColor":true,)"
     R"("drawButtons":true,"color":"#4B86B4"},"backgroundAttributes":{"borderAttributes":{"color":"#000000",)"
     R"("width":0,"cornerRadius":20},"gradientAttributes":{"colors":["#FF0000","#FFFF00","#00FF00","#0000FF"],)"
     R"("angle":0,"type":"axial","offsets":[0,0.33,0.66,1]},"dynamicAttributes":{"dymanicType":"waves",)"
     R"("startAngle":0,"endAngle":359,"angle":0,"color":"#4B86B4"},"type":"gradient","imageAttributes":)"
     R"({"shadowAttributes":{"size":0,"blur":0,"angle":0,"offset":[0,0],"color":"#4C4C4C"},"borderAttributes":)"
     R"({"color":"#000000","width":0,"cornerRadius":0},"drawShadow":false,"padding":{"trailing":0,"top":0,)"
     R"("leading":0,"bottom":0}},"color":"#4B86B4"},"textAttributes":{"language":"swift","fontName":"Monaco",)"
     R"("padding":{"trailing":36.43612472139025,"top":36.43612472139025,"leading":36.43612472139025,)"
     R"("bottom":36.43612472139025},"theme":"xcode-dark","fontSize":20.715422086505917},"drawIntermediate":true,)"
     R"("imageAttributes":{"shadowAttributes":{"size":0,"blur":0,"angle":0,"offset":[0,0],"color":"#4C4C4C"},)"
     R"("borderAttributes":{"color":"#000000","width":0,"cornerRadius":12.695436477661131},"drawShadow":false,)"
     R"("padding":{"trailing":96.06887237935126,"top":96.06887237935126,"leading":96.06887237935126,)"
     R"("bottom":96.06887237935126}},"drawLogo":false,"logoAttributes":{"padding":{"trailing":10,"top":10,)"
     R"("leading":10,"bottom":10},"position":"bottomCenter","scale":1},"drawBackground":true})"},
}};

} // namespace

// The view stays valid for the whole run because the array is static; BuiltInDefault asks for it
// once, when the table is first used.
std::span<const BuiltInEntry> BuiltInSnapshotAttributes::entries() { return presets; }

} // namespace corvane
