// The site settings and the reports towards the window that the content database and the
// node helpers use, gathered in one place. Settings are read from the current site store at
// every call (never cached) and get their defaults here; with no site store loaded every
// setting reads as its default.
#pragma once

#include <string>

namespace tarnwick::db::site {

// "siteName"; the product name when empty.
std::string siteName();
// "aboutId"; "0" means no id and reads as "".
std::string aboutId();
std::string stickyId();
// "siteLinks", trimmed.
std::string siteLinks();
std::string postCount();
// "DESC" when "entryOrder" is empty or begins with "D", else "ASC".
std::string entryOrder();

std::string productName();
std::string productVersion();

// Reports: the status line, an error box, and a trace line (standard output, and the log at
// level Error so that a failure is never only on the console). Without installed output
// hooks the first two go nowhere.
void setStatus(const std::string& text);
void showError(const std::string& message, const std::string& caption);
void traceOut(const std::string& line);

}  // namespace tarnwick::db::site
