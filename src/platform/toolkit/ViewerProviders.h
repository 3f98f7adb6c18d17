// The parts a program gives a tree viewer: the lazy content provider that hands it elements
// one at a time, the label provider (text, image and colours of an item), the cell modifier
// of in-place editing and the strategy that decides which events start an editor. The viewer
// owns the parts it is given and calls them on the user-interface thread; what they throw is
// caught and reported by the viewer (Guard.h).
#pragma once

#include "platform/toolkit/ViewerElement.h"

#include <QColor>
#include <QIcon>

#include <optional>
#include <string>

namespace platform::toolkit {

class TreeViewer;

// A content provider that is asked only for what the tree shows: the number of children of an
// element it is about to show, and the child at one position when that position is shown.
// It answers through the viewer (setChildCount, replace); an answer may come at once or never.
class LazyTreeContentProvider {
public:
    virtual ~LazyTreeContentProvider() = default;
    // The viewer no longer uses the provider.
    virtual void dispose() {}
    virtual void inputChanged(TreeViewer& viewer, const Element& oldInput, const Element& newInput)
    {
        (void)viewer;
        (void)oldInput;
        (void)newInput;
    }
    // The element's parent; the empty element for the input or an element without one.
    virtual Element getParent(const Element& element) = 0;
    // Answer with TreeViewer::setChildCount(element, count).
    virtual void updateChildCount(const Element& element, int currentChildCount) = 0;
    // Answer with TreeViewer::replace(parent, index, child) (and the child's count, if known).
    virtual void updateElement(const Element& parent, int index) = 0;
};

class LabelProvider {
public:
    virtual ~LabelProvider() = default;
    virtual std::string getText(const Element& element)
    {
        (void)element;
        return {};
    }
    // A null icon shows no image.
    virtual QIcon getImage(const Element& element)
    {
        (void)element;
        return {};
    }
};

// A label provider that is also a colour provider gives the items' colours; none: the
// control's own.
class ColorProvider {
public:
    virtual ~ColorProvider() = default;
    virtual std::optional<QColor> getForeground(const Element& element) = 0;
    virtual std::optional<QColor> getBackground(const Element& element) = 0;
};

// In-place editing of an item's cell; `property` is the column's property name.
class CellModifier {
public:
    virtual ~CellModifier() = default;
    virtual bool canModify(const Element& element, const std::string& property) = 0;
    // The text the editor starts with.
    virtual std::string getValue(const Element& element, const std::string& property) = 0;
    // The editor's text when the user applied it.
    virtual void modify(const Element& element, const std::string& property, const std::string& value) = 0;
};

// What might start an editor on the focused cell.
struct EditorActivationEvent {
    enum Type {
        Traversal,                  // the editor moves on from the previous item (tabbing)
        MouseClickSelection,        // a click on the selected item
        KeyPressed,                 // a key on the focused item; keyCode is Qt's key
        Programmatic,               // TreeViewer::editElement
        MouseDoubleClickSelection,  // a double click on an item
    };
    Type eventType = Programmatic;
    int keyCode = 0;
};

class EditorActivationStrategy {
public:
    explicit EditorActivationStrategy(TreeViewer& viewer) : viewer_(viewer) {}
    virtual ~EditorActivationStrategy() = default;
    // By default a click on the selected item, tabbing and code start an editor.
    virtual bool isEditorActivationEvent(const EditorActivationEvent& event)
    {
        return event.eventType == EditorActivationEvent::MouseClickSelection ||
               event.eventType == EditorActivationEvent::Traversal ||
               event.eventType == EditorActivationEvent::Programmatic;
    }
    TreeViewer& getViewer() const { return viewer_; }

private:
    TreeViewer& viewer_;
};

}  // namespace platform::toolkit
