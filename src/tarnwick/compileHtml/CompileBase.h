// The page compiler: one object builds the HTML text of one node's page from the node's
// template. It starts from the outer module of the node's page kind (chosen by a subclass),
// replaces the tw: tags of that module and of the modules it includes with the node's data,
// and leaves the finished text in the node's `html`. The subclasses fill the main column:
// CompileMainIndex (home page), CompileCategory, CompileEntry and CompilePage.
//
// The compiler refers to the node (the tree owns it) and must not outlive it. Construction
// loads the outer module and the node's lists; a missing template or module leaves the
// constructor with an exception and nothing is built. compile() runs the steps once, catches
// and logs every failure itself, and answers whether every step went through; after a
// failure the page text stays as far as it got. User-interface thread only.
#pragma once

#include "tarnwick/db/tree/TreeGuiNode.h"

#include <cstddef>
#include <exception>
#include <string>

namespace tarnwick::compileHtml {

using db::tree::NodeList;
using db::tree::NodePtr;
using db::tree::TreeGuiNode;

class CompileBase {
public:
    virtual ~CompileBase() = default;
    CompileBase(const CompileBase&) = delete;
    CompileBase& operator=(const CompileBase&) = delete;

    // loadTemplate, loadLists, loadCategories. Each concrete class runs it at the end of its
    // constructor (so that its own overrides take part).
    virtual void load();
    virtual void loadTemplate() = 0;
    // The node's entry list (reloaded) and recent-entry list, cached on the node.
    virtual void loadLists();
    // The node's category list, cached on the node.
    virtual void loadCategories();
    // The node's output file ("" without one).
    virtual std::string outputPath();
    // The compile steps; false when a step failed (logged; the page is as far as it got).
    virtual bool compile();
    // Writes the node's page (writeHtml); a failure is logged.
    virtual void write();

    virtual std::string htmlHead();
    virtual std::string headKeywords();
    virtual std::string headDescription();
    virtual std::string headTitle();
    virtual std::string htmlHeadEnd();
    virtual std::string bannerHeader();
    virtual std::string headerUrl();
    virtual std::string headerName();
    virtual std::string headerDescription();
    virtual std::string headerNav();
    virtual std::string headerInnerEnd();
    // Compile step 5: the page's main column.
    virtual void substituteAlphaInner() = 0;
    virtual std::string sidebar();
    virtual std::string betaColumnsLeftEnd();
    virtual std::string betaColumnsRightEnd();
    virtual std::string aboutMe();
    virtual std::string sidebarCategories();
    virtual std::string widgetArchiveCategory();
    virtual std::string categoryItem(const TreeGuiNode& category);
    virtual std::string ancestorItem(const TreeGuiNode& ancestor);
    virtual std::string sidebarLinks();
    virtual std::string widgetArchiveLinks();
    virtual std::string recentEntries();
    virtual std::string widgetRecentEntries();
    virtual std::string bannerFooter();

protected:
    // Stores the node; the concrete class then calls load().
    explicit CompileBase(TreeGuiNode& node);

    // The page text under construction (the node's html).
    std::string& page() { return node_.html; }
    // The node the category widget's ancestor items start from: the grandparent of an entry
    // or page, else the parent; none for the root.
    NodePtr firstAncestorItem() const;
    // Logs a failure that a step caught and marks this compile as not complete.
    void stepFailed(const char* where, const std::exception& e);

    TreeGuiNode& node_;

private:
    bool complete_ = true;
};

// The inherited snippet with the stored value "none" read as no snippet.
std::string snippet(const std::string& value);
std::string footerContentEnd(const TreeGuiNode& node);
std::string footerContentPoweredEnd(const TreeGuiNode& node);
std::string entryBodyTop(const TreeGuiNode& node);
std::string entryBodyCenter(const TreeGuiNode& node);
std::string entryBodyEnd(const TreeGuiNode& node);

// The headings of the node's sticky entries, then the content of its sticky pages; drafts
// are left out. A failure is logged and what was built so far is returned.
std::string getStickyContent(const TreeGuiNode& node);
// The "page_content" module of the page's own template, filled.
std::string pageContent(const TreeGuiNode& page);
// The "entry_content" module of the entry's template, filled.
std::string entryContent(const TreeGuiNode& entry);
// Puts the node's center snippet after the first "</p>" of the body HTML, when at least four
// bytes follow that "</p>".
void insertEntryBodyCenter(std::string& html, const TreeGuiNode& node);

// "<tw:CategoryArchiveLink>" and "<tw:CategoryLabel>" become the address and title of the
// entry's published parent (getPublishedParent).
void replaceCategoryTags(std::string& text, const TreeGuiNode& entry);
// One item of an entry listing: address, title and creation date.
std::string entryListingItem(const TreeGuiNode& entry);

// The position of the first occurrence of pattern, or the text's length.
std::size_t indexOfFirst(const std::string& text, const std::string& pattern);
// The text with only the first occurrence of pattern replaced.
std::string replaceFirst(const std::string& text, const std::string& pattern, const std::string& replacement);

// The node's created_on written with the layout ("{:dd}", "{:MMM yyyy}", "{:dd MMM yyyy}") in
// the site's culture; "" when unreadable.
std::string createdOn(const TreeGuiNode& node, const std::string& layout);
// Markdown to HTML with leading "%" lines kept as text.
std::string markdown(const std::string& text);

}  // namespace tarnwick::compileHtml
