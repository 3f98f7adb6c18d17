// The rows of the active site's page-template table in memory (see RowListModel). One
// instance for the run, made after the database object; a site switch reloads it in place.
#pragma once

#include "tarnwick/db/RowListModel.h"

#include <functional>

namespace tarnwick::db::templates {

// Copies one template's style sheets into the output folder when they are not there yet;
// answers the text of a failure ("" when none).
using CssDeployer = std::function<std::string(const RowMap& templateRow)>;
// Installs the style-sheet deployment that deployAllCss runs for each row (the page
// compiler's); with none installed deployAllCss does nothing.
void setCssDeployer(CssDeployer deployer);

class TemplatesGuiNode : public RowListModel {
public:
    // Keeps the rows, becomes the instance, then deployAllCss.
    explicit TemplatesGuiNode(std::vector<RowMap> rows);
    ~TemplatesGuiNode() override;

    // The rows read afresh from the active site's table.
    virtual void reload();
    // The style-sheet deployment for every row, in order; answers the failures' texts joined
    // by "; " ("" when every row deployed).
    virtual std::string deployAllCss();
    // Trimmed id to trimmed name.
    virtual RowMap idToName() const;
    virtual std::string checkedName() const;
};

// The instance, or null before it is made.
TemplatesGuiNode* templatesGuiNode();

}  // namespace tarnwick::db::templates
