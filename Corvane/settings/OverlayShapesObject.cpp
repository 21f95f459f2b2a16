#include "Corvane/settings/OverlayShapesObject.h"
