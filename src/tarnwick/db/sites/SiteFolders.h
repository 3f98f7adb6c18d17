// The output folders of the sites in the site table. Two sites whose output folders meet (the
// same folder, or one inside the other) overwrite each other's pages, and each upload then
// sends the other site's files to its own server: Compile and Upload refuse to run then.
//
// Folders are compared resolved: made absolute, symbolic links followed as far as the path
// exists, "." and ".." removed, a trailing "/" ignored. Engine only: the refusal reaches the
// status line through the output hooks. Needs the database object (the site rows) and the
// configuration object (the active site's settings).
#pragma once

#include <string>

namespace tarnwick::db::sites {

// The output folder a site's settings file gives; the site's default output folder when the
// file cannot be read or names none. For the active site ask the configuration object instead:
// its settings in memory may not be saved yet.
std::string outputFolderOf(const std::string& siteId);
// Why the active site's output folder may not be written: a text naming the other site and
// both folders; "" when no other site of the site table meets it.
std::string outputFolderConflict();
// Shows "<command> refused: <conflict>" as the status line's error and answers true when
// there is a conflict; answers false, showing nothing, otherwise.
bool refuseSharedOutputFolder(const std::string& command);

}  // namespace tarnwick::db::sites
