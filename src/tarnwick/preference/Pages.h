// The page classes of the preference tree by node id: how each node of the main window's
// preference manager makes its page the first time it is shown.
#pragma once

#include "platform/toolkit/PreferenceNode.h"

#include <string>

namespace tarnwick::preference {

// The factory of the page of this node id; an empty factory for an unknown id.
platform::toolkit::PreferenceNode::PageFactory pageFactory(const std::string& nodeId);

}  // namespace tarnwick::preference
