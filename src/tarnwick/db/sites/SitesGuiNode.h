// The rows of the shared site table in memory (see RowListModel). One instance for the run,
// made after the database object; never reloaded.
#pragma once

#include "tarnwick/db/RowListModel.h"

namespace tarnwick::db::sites {

class SitesGuiNode : public RowListModel {
public:
    // Keeps the rows, becomes the instance, then syncLastSiteId.
    explicit SitesGuiNode(std::vector<RowMap> rows);
    ~SitesGuiNode() override;

    // Trimmed id to trimmed name.
    virtual RowMap idToName() const;
    virtual std::string checkedName() const;
    virtual std::string checkedLocale() const;
    // Stores checkedId as the global "lastSiteId" (with no marked row the empty text, which
    // reads as "1").
    virtual void syncLastSiteId();
};

// The instance, or null before it is made.
SitesGuiNode* sitesGuiNode();

}  // namespace tarnwick::db::sites
