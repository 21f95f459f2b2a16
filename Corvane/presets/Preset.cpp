#include "Corvane/presets/Preset.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace corvane {
namespace {

// UTF-8 bytes compare in the order of the scalar values they encode, which UTF-16 units do not
// (a character beyond the basic plane would sort before U+E000 to U+FFFF).
QByteArray composedName(const Preset& preset)
{
    if (!preset.name) return {};
    return QString::fromStdString(*preset.name).normalized(QString::NormalizationForm_C).toUtf8();
}

} // namespace

bool operator<(const Preset& left, const Preset& right) { return composedName(left) < composedName(right); }

} // namespace corvane

std::size_t std::hash<corvane::Preset>::operator()(const corvane::Preset& preset) const noexcept
{
    std::size_t seed = std::hash<std::string>()(preset.id);
    const auto feed = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    feed(preset.name ? 1 : 0);
    if (preset.name) feed(std::hash<std::string>()(*preset.name));
    feed(std::hash<bool>()(preset.builtIn));
    return seed;
}
