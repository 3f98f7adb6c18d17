// The two menu listeners of the action-state rules. MyMenuListener.refresh records the pointer
// as the last cursor location and refreshes every action's state; the main window runs it once
// when its contents are built. MyMenuBarListener refreshes the navigation actions (Strip
// Redundant Space, Back, Forward) before the History and Edit menus open. One instance of
// each for the run, made on first use. User-interface thread only.
#pragma once

#include "platform/toolkit/MenuManager.h"

namespace tarnwick::extends {

class MyMenuListener : public platform::toolkit::MenuListener {
public:
    static MyMenuListener& getInstance();
    virtual void refresh();
    void menuAboutToShow(platform::toolkit::MenuManager& manager) override;
};

class MyMenuBarListener : public platform::toolkit::MenuListener {
public:
    static MyMenuBarListener& getInstance();
    void menuAboutToShow(platform::toolkit::MenuManager& manager) override;
};

}  // namespace tarnwick::extends
