#pragma once

#include <QColor>

namespace wren {

// Red, green and blue lowered (darker) or raised (lighter) by the amount, in RGB component
// arithmetic, each limited to 0...1; alpha is kept. An invalid colour gives QColor().
QColor darker(const QColor& color, double amount);
QColor lighter(const QColor& color, double amount);

} // namespace wren
