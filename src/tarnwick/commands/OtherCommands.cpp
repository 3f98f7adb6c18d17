/*
 * Puts a node's body, stripped of line-leading blanks, into the body editor, and creates folders
 * before opening them with the desktop; failures are logged, not thrown.
 */
#include "tarnwick/commands/OtherCommands.h"

#include "corvel/text/pcre/Util.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/tree/TreeGuiNode.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace tarnwick::commands {

namespace fs = std::filesystem;

void stripRedundantSpace(const db::tree::NodePtr& node)
{
    if (!node)
        return;
    try {
        std::string body = nodeBody(*node);
        if (body.empty())
            return;
        setBodyText(corvel::text::pcre::stripLeadingBlanks(body));
    } catch (const std::exception& e) {
        config::logger().error("StripRedundantSpaceAction catch {}", e.what());
    }
}

void openCreatedFolder(const std::string& folder, const char* what)
{
    std::string trimmed = folder;
    // "out//" becomes "out", while a lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    std::error_code ec;
    fs::path path(trimmed);
    fs::create_directories(path, ec);
    // The result is judged by the folder being there, since an existing folder is no error; ec
    // gives the reason only when it was set.
    if (!fs::is_directory(path)) {
        std::string reason = ec ? ec.message() : std::string("not a folder");
        config::logger().error("{} catch {}: {}", what, folder, reason);
        showStatusError(folder + ": " + reason);
        return;
    }
    config::openWithDesktop(folder);
}

}  // namespace tarnwick::commands
