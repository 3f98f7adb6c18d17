// A static page: the page's own content in the main column.
#pragma once

#include "tarnwick/compileHtml/CompileBase.h"

namespace tarnwick::compileHtml {

class CompilePage final : public CompileBase {
public:
    // Loads the "page" module and the lists. Throws when the module is missing.
    explicit CompilePage(TreeGuiNode& staticPage);

    void loadTemplate() override;
    void loadLists() override;
    void substituteAlphaInner() override;
};

}  // namespace tarnwick::compileHtml
