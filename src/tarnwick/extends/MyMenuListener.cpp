/*
 * Both menu listeners are function-local statics built on first call. refresh records the cursor
 * location before refreshing every action, while the menu-bar listener refreshes only the
 * navigation actions.
 */
#include "tarnwick/extends/MyMenuListener.h"

#include "tarnwick/ui/ActionState.h"

namespace tarnwick::extends {

MyMenuListener& MyMenuListener::getInstance()
{
    static MyMenuListener instance;
    return instance;
}

void MyMenuListener::refresh()
{
    recordCursorLocation();
    refreshActions();
}

void MyMenuListener::menuAboutToShow(platform::toolkit::MenuManager&) { refresh(); }

MyMenuBarListener& MyMenuBarListener::getInstance()
{
    static MyMenuBarListener instance;
    return instance;
}

void MyMenuBarListener::menuAboutToShow(platform::toolkit::MenuManager&) { refreshNavigationActions(); }

}  // namespace tarnwick::extends
