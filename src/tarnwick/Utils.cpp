// The helpers of tarnwick/Utils.h live in src/tarnwick/utils/ (Fields, Nodes, Translate).
#include "tarnwick/Utils.h"
