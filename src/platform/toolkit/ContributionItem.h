// One entry of a menu or tool bar as its manager holds it: an action, a separator, or (in
// menus) a sub-menu. Actions are not owned: they live for the whole run; sub-menus are owned by
// their parent manager.
#pragma once

namespace platform::toolkit {

class Action;
class MenuManager;

struct ContributionItem {
    enum class Kind { Action, Separator, Menu };
    Kind kind = Kind::Separator;
    Action* action = nullptr;   // Kind::Action
    MenuManager* menu = nullptr;  // Kind::Menu
};

}  // namespace platform::toolkit
