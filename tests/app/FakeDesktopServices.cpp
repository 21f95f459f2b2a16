// The companion of FakeDesktopServices.h, through which its classes get their meta-objects.
#include "tests/app/FakeDesktopServices.h"
