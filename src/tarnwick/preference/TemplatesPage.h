// The Template Manager page: the active site's template table. "Scan Templates" registers the
// program's template folders that the table does not hold yet; "Remove Template" deletes a
// template that no entry names (its folder stays). Marking a template makes it the site's
// default template.
#pragma once

#include "tarnwick/preference/ManagerPage.h"

namespace tarnwick::preference {

class TemplatesPage : public ManagerPage {
public:
    static int columnWidth(const std::string& key);
    static void refresh();
    static std::shared_ptr<platform::toolkit::TableViewer> viewer();

    virtual void scanTemplates();
    virtual void removeTemplate() { removeSelected(); }

protected:
    db::RowListModel* model() const override;
    const db::Columns& columns() const override { return db::templateListColumns; }
    int gridColumns() const override { return 2; }
    int widthOf(const std::string& key) const override { return columnWidth(key); }
    const char* addLabelKey() const override { return "Scan Templates"; }
    const char* removeLabelKey() const override { return "Remove Template"; }
    std::shared_ptr<platform::toolkit::IStructuredContentProvider> makeContentProvider() const override;
    std::shared_ptr<platform::toolkit::ITableLabelProvider> makeLabelProvider(QTableWidget* table) const override;
    std::shared_ptr<platform::toolkit::ICellModifier> makeCellModifier() const override;
    void publishViewer(const std::shared_ptr<platform::toolkit::TableViewer>& viewer) override;
    void addRows() override { scanTemplates(); }
    void decorateAddButton(QPushButton& button) override;
    const char* usageColumn() const override { return "template"; }
    const char* confirmTitle() const override { return "Confirm Template Delete"; }
    const char* removedText() const override { return "removed template, id:"; }
    const char* failedText() const override { return "remove tempalte failed, id:"; }
    bool deleteRow(const std::string& id) override;
};

}  // namespace tarnwick::preference
