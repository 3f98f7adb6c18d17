// What a viewer shows: elements, the program's own objects held by shared pointer, and tree
// paths made of them. An element keeps its object alive while a viewer item, a selection or a
// path holds it; two elements are the same when they hold the same object (identity, not an
// equal value). The viewer never looks inside an element: the program's providers get their
// object back with as<T>(), which answers null for an element of another type.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::toolkit {

class Element {
public:
    Element() = default;
    template <class T>
    Element(std::shared_ptr<T> object)  // NOLINT: an object is an element
        : object_(std::const_pointer_cast<std::remove_cv_t<T>>(std::move(object))),
          type_(&typeid(std::remove_cv_t<T>))
    {
        if (!object_)
            type_ = nullptr;
    }

    template <class T>
    std::shared_ptr<T> as() const
    {
        if (!type_ || *type_ != typeid(std::remove_cv_t<T>))
            return nullptr;
        return std::static_pointer_cast<T>(object_);
    }

    // The identity of the object; null for the empty element.
    const void* key() const { return object_.get(); }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const Element& a, const Element& b) { return a.key() == b.key(); }

private:
    std::shared_ptr<void> object_;
    const std::type_info* type_ = nullptr;
};

// The elements from a top-level item of a tree down to an element (the viewer's input is not
// part of a path).
class TreePath {
public:
    TreePath() = default;
    explicit TreePath(std::vector<Element> segments) : segments_(std::move(segments)) {}

    std::size_t getSegmentCount() const { return segments_.size(); }
    const Element& getSegment(std::size_t i) const { return segments_.at(i); }
    // The empty element for the empty path.
    Element getLastSegment() const { return segments_.empty() ? Element() : segments_.back(); }
    bool empty() const { return segments_.empty(); }
    const std::vector<Element>& segments() const { return segments_; }
    friend bool operator==(const TreePath& a, const TreePath& b) { return a.segments_ == b.segments_; }

private:
    std::vector<Element> segments_;
};

}  // namespace platform::toolkit
