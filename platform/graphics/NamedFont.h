#pragma once

#include <QFont>
#include <QString>

namespace corvane {

// The font that a stored font name stands for. Looks name fonts by the PostScript name of a face
// ("NimbusMonoPS-Regular"), as the font pop-ups list them, or by a family ("DejaVu Sans Mono").
// Qt matches families only and quietly falls back to its default font for anything else, so a
// PostScript name of an installed face (and no family) is taken to that face's family, weight
// and slant first. Any other name is taken as a family, as Qt takes it (substitutions included).
QFont namedFont(const QString& name);

} // namespace corvane
