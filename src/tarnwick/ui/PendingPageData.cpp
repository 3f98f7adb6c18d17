/*
 * Answers each page-data question from the given node. Most getters pass straight to a node
 * helper, or read the node's record row for the template and author ids. The two name getters take
 * that id and look it up in the templates or authors node's map through getField. getOutputFile
 * answers no file for any node.
 */
#include "tarnwick/ui/PendingPageData.h"

#include "tarnwick/Utils.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"

namespace tarnwick {

std::string getLinks(const TreeGuiNode& node) { return nodeLinks(node); }
std::string getNav(const TreeGuiNode& node) { return nodeNav(node); }
std::string getTemplateId(const TreeGuiNode& node) { return rowTemplate(node.record); }
std::string getAuthorId(const TreeGuiNode& node) { return rowAuthor(node.record); }
std::string getAboutId(const TreeGuiNode& node) { return nodeAboutId(node); }
std::string getStickyId(const TreeGuiNode& node) { return nodeStickyId(node); }
std::string getHtmlHeadEnd(const TreeGuiNode& node) { return nodeHtmlHeadEnd(node); }
std::string getHeaderInnerEnd(const TreeGuiNode& node) { return nodeHeaderInnerEnd(node); }
std::string getEntryBodyTop(const TreeGuiNode& node) { return nodeEntryBodyTop(node); }
std::string getEntryBodyCenter(const TreeGuiNode& node) { return nodeEntryBodyCenter(node); }
std::string getEntryBodyEnd(const TreeGuiNode& node) { return nodeEntryBodyEnd(node); }
std::string getBetaColumnsLeftEnd(const TreeGuiNode& node) { return nodeBetaColumnsLeftEnd(node); }
std::string getBetaColumnsRightEnd(const TreeGuiNode& node) { return nodeBetaColumnsRightEnd(node); }
std::string getFooterContentEnd(const TreeGuiNode& node) { return nodeFooterContentEnd(node); }
std::string getFooterContentPoweredEnd(const TreeGuiNode& node) { return nodeFooterContentPoweredEnd(node); }

// The templates node may be null; the name is then empty, and the node's template id is never
// read.
std::string getTemplateName(const TreeGuiNode& node)
{
    auto* templates = db::templates::templatesGuiNode();
    return templates ? getField(templates->idToName(), getTemplateId(node)) : std::string();
}

// The same lookup as getTemplateName, but against the authors node's nickname map.
std::string getAuthorName(const TreeGuiNode& node)
{
    auto* authors = db::authors::authorsGuiNode();
    return authors ? getField(authors->idToNickname(), getAuthorId(node)) : std::string();
}

// Ignores the node: every caller gets nullopt and must cope with a page that has no output file.
std::optional<std::string> getOutputFile(const TreeGuiNode&) { return std::nullopt; }

}  // namespace tarnwick
