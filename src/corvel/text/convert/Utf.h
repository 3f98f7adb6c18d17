// UTF-8 / UTF-16 / UTF-32 conversions under corvel's name. They live in platform/text, below
// both corvel and the platform stand-ins; corvel's callers keep these names.
#pragma once

#include "platform/text/Utf.h"

namespace corvel::text::convert {

using platform::text::fromString16z;
using platform::text::fromStringz;
using platform::text::toUtf16;
using platform::text::toUtf32;
using platform::text::toUtf8;

}  // namespace corvel::text::convert
