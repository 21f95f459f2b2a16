/*
 * Supplies the settings panels' fixed choices, as lists made once and returned by reference.
 */
#include "Corvane/settings/OptionLists.h"

#include <algorithm>

namespace corvane {

const std::vector<Position>& allPositions()
{
    // Counted from 0, topLeft is 0, bottomLeft 3 and middleCenter 7. Moving an entry would make an
    // index already stored mean another position; a new one belongs at the end.
    static const std::vector<Position> list{
        Position::topLeft,    Position::topCenter,    Position::topRight,
        Position::bottomLeft, Position::bottomCenter, Position::bottomRight,
        Position::middleLeft, Position::middleCenter, Position::middleRight,
    };
    return list;
}

const std::vector<BackgroundAttributes::BackgroundType>& backgroundTypes()
{
    using Type = BackgroundAttributes::BackgroundType;
    static const std::vector<Type> list{Type::color, Type::gradient, Type::image, Type::dynamic};
    return list;
}

const std::vector<VideoCommentAttributes::BorderType>& videoCommentBorderTypes()
{
    using Type = VideoCommentAttributes::BorderType;
    // A stored 0 means circle and 1 means square.
    static const std::vector<Type> list{Type::circle, Type::square};
    return list;
}

const std::vector<DynamicAttributes::DynamicType>& dynamicBackgroundTypes()
{
    using Type = DynamicAttributes::DynamicType;
    static const std::vector<Type> list{Type::simplewaves, Type::colorsbands, Type::custom};
    return list;
}

const std::vector<int>& animationFrameRates()
{
    static const std::vector<int> list{5, 10, 15, 24, 25, 30, 60, 120};
    return list;
}

ControlSize settingsControlSize()
{
    return ControlSize::small;
}

DynamicAttributes::DynamicType dynamicBackgroundType(DynamicAttributes::DynamicType matching)
{
    const auto& list = dynamicBackgroundTypes();
    const auto found = std::ranges::find(list, matching);
    // The end of the list is no entry and must not be read, so a type that is not offered becomes
    // simplewaves here.
    return found != list.end() ? *found : DynamicAttributes::DynamicType::simplewaves;
}

} // namespace corvane
