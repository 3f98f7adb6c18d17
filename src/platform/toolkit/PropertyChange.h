// A change of a named property, as field editors report it to their page and as a preference
// store reports a changed key to the page that listens to it. Values travel as text: a field
// editor's validity as "true" / "false", a store's key with its old and new value.
#pragma once

#include <functional>
#include <string>

namespace platform::toolkit {

struct PropertyChangeEvent {
    // The object that reports (a field editor or a store); compared, never dereferenced.
    const void* source = nullptr;
    std::string property;
    std::string oldValue;
    std::string newValue;
};

using PropertyChangeListener = std::function<void(const PropertyChangeEvent&)>;

}  // namespace platform::toolkit
