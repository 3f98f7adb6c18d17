// Stand-in until the tree's page data (the values a node inherits, its output file) is on
// this branch: the same operations, answering with the node's own values only and no output
// file. Goes when tarnwick/utils/PageData.h arrives; nothing else but the editors and the tree
// include it.
#pragma once

#include "tarnwick/db/tree/TreeGuiNode.h"

#include <optional>
#include <string>

namespace tarnwick {

using db::tree::TreeGuiNode;

std::string getLinks(const TreeGuiNode& node);
std::string getNav(const TreeGuiNode& node);
std::string getTemplateId(const TreeGuiNode& node);
std::string getAuthorId(const TreeGuiNode& node);
std::string getAboutId(const TreeGuiNode& node);
std::string getStickyId(const TreeGuiNode& node);
std::string getHtmlHeadEnd(const TreeGuiNode& node);
std::string getHeaderInnerEnd(const TreeGuiNode& node);
std::string getEntryBodyTop(const TreeGuiNode& node);
std::string getEntryBodyCenter(const TreeGuiNode& node);
std::string getEntryBodyEnd(const TreeGuiNode& node);
std::string getBetaColumnsLeftEnd(const TreeGuiNode& node);
std::string getBetaColumnsRightEnd(const TreeGuiNode& node);
std::string getFooterContentEnd(const TreeGuiNode& node);
std::string getFooterContentPoweredEnd(const TreeGuiNode& node);
std::string getTemplateName(const TreeGuiNode& node);
std::string getAuthorName(const TreeGuiNode& node);
std::optional<std::string> getOutputFile(const TreeGuiNode& node);

}  // namespace tarnwick
