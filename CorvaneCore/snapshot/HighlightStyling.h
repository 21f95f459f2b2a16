#pragma once

#include "CorvaneCore/model/theme/ThemeAttributes.h"
#include "CorvaneCore/snapshot/HighlightedText.h"

#include <QString>

namespace corvane {

// The code styled by the highlighter's HTML answer and a theme: text outside every span in the
// theme's plain font and default colour; each span in the colour and font styles of its classes,
// inner spans over outer ones. An answer that cannot be read is logged and gives the plain form
// of the whole code, so that no code is lost.
HighlightedText styleHighlightedHtml(const QString& html, const QString& code, const ThemeAttributes& theme);

// The code as it stands, in the system font at 13 points and opaque black, whatever the theme.
HighlightedText plainHighlightedText(const QString& code);

} // namespace corvane
