#include "Corvane/timeline/WFAVPlayer.h"
