// The binding target's meta-object is generated beside this file.
#include "tests/app/GradientTarget.h"
