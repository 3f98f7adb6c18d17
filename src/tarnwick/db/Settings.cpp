#include "tarnwick/db/Settings.h"

#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/engine/OutputHooks.h"
#include "tarnwick/utils/Fields.h"

#include <cstdio>

namespace tarnwick::db::site {

namespace {

std::string stored(const std::string& key)
{
    auto store = config::siteStore();
    return store ? store->getString(key) : std::string();
}

}  // namespace

std::string siteName()
{
    std::string name = stored("siteName");
    return name.empty() ? productName() : name;
}

std::string aboutId()
{
    std::string id = stored("aboutId");
    return id == "0" ? std::string() : id;
}

std::string stickyId() { return stored("stickyId"); }
std::string siteLinks() { return trimBlank(stored("siteLinks")); }
std::string postCount() { return stored("post_count"); }

std::string entryOrder()
{
    std::string order = stored("entryOrder");
    return order.empty() || order[0] == 'D' ? "DESC" : "ASC";
}

std::string productName() { return "Tarnwick"; }
std::string productVersion() { return TARNWICK_VERSION; }

void setStatus(const std::string& text)
{
    if (auto* hooks = engine::outputHooks())
        hooks->setStatus(text);
}

void showError(const std::string& message, const std::string& caption)
{
    if (auto* hooks = engine::outputHooks())
        hooks->showError(message, caption);
}

void traceOut(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    config::logger().error("{}", line);
}

}  // namespace tarnwick::db::site
