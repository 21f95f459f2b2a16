#pragma once

#include <QString>

namespace corvane {

// The text with its HTML character references replaced: the named references of HTML 4.01 and
// "&apos;" (case-sensitive), decimal "&#65;" and hexadecimal "&#x41;" references. A reference to
// an unknown name, to a surrogate or to a number above U+10FFFF stays as it is. Replacement is
// done once: "&amp;amp;" gives "&amp;".
QString decodingHtmlEntities(const QString& text);

} // namespace corvane
