/*
 * Words the error for a gradient text that could not be read: what failed, and the form expected.
 */
#include "Corvane/scripting/GradientTextError.h"

namespace corvane {

std::string errorDescription(GradientTextError error)
{
    switch (error) {
    case GradientTextError::malformedGradientSettings: return "Malformed gradient in settings string";
    }
    // Serves only a value outside the enumerators; without a default label, compilers can warn of
    // one left unhandled.
    return "Malformed gradient in settings string";
}

std::optional<std::string> errorFailureReason(GradientTextError error)
{
    switch (error) {
    case GradientTextError::malformedGradientSettings:
        return "A gradient is written as type,angle,[(colour,location),...], for example "
               "radial,90,[(#FF0000FF,0.0),(#0000FFFF,1.0)], or as the name of a built-in gradient.";
    }
    return std::nullopt;
}

} // namespace corvane
