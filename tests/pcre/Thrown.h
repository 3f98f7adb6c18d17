// What a regular-expression call threw: its message, and the code of an
// ExecuteTimeException.
#pragma once

#include "corvel/text/pcre/RegExp.h"

#include <optional>
#include <string>

namespace corvel::text::pcre::test {

struct Thrown {
    std::string message;
    std::optional<int> code;
};

template <typename F>
Thrown thrownBy(F&& f)
{
    try {
        f();
    } catch (const ExecuteTimeException& e) {
        return {e.what(), e.code()};
    } catch (const RegException& e) {
        return {e.what(), std::nullopt};
    }
    return {"(nothing thrown)", std::nullopt};
}

}  // namespace corvel::text::pcre::test
