#pragma once

// Plain floating-point geometry shared by every layer: points, sizes and rectangles.
#include "commons/geometry/Point.h"
#include "commons/geometry/Rect.h"
#include "commons/geometry/Size.h"
