/*
 * Builds a static page: the "page" module becomes the page and its page-content include takes the
 * node's content; loadLists only calls the base class's.
 */
#include "tarnwick/compileHtml/CompilePage.h"

#include "tarnwick/compileHtml/Utils.h"

namespace tarnwick::compileHtml {

CompilePage::CompilePage(TreeGuiNode& staticPage) : CompileBase(staticPage) { load(); }

void CompilePage::loadTemplate() { page() = pageModule(node_); }

void CompilePage::loadLists() { CompileBase::loadLists(); }

void CompilePage::substituteAlphaInner() { replaceIncludePageContent(page(), pageContent(node_)); }

}  // namespace tarnwick::compileHtml
