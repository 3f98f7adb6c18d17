#include "corvel/core/Exception.h"
