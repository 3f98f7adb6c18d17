// Where the sites of the site table write and upload. Two sites whose output folders meet (the
// same folder, or one inside the other) overwrite each other's pages; two sites that upload to
// the same server folder (or one inside the other) replace each other's files there, and each
// one's sync files then claim files that the other has replaced. Compile, the preview and
// Upload refuse to run then.
//
// Output folders are compared resolved: a relative folder inside the data folder, symbolic
// links followed as far as the path exists, "." and ".." removed, a trailing "/" ignored. A
// site whose folder is its own default folder keeps it: only the site that chose a folder
// meeting another's is refused, so an old data folder where site 2 still names site 1's html/
// leaves site 1 working. Server folders are compared by host (case ignored), port, user name
// (as typed, blanks trimmed) and remote path (one trailing "/"): two accounts of one server,
// each path relative to its own home, never meet, and a site that names no user yet meets
// every account. Every site with such a target is refused while another has one.
//
// Engine only: refusals reach the status line through the output hooks. Needs the database
// object (the site rows) and the configuration object (the active site's settings).
#pragma once

#include <string>

namespace tarnwick::db::sites {

// The output folder a site's settings file gives (config::outputFolderFrom); the site's default
// output folder when the file cannot be read or names none. For the active site ask the
// configuration object instead: its settings in memory may not be saved yet.
std::string outputFolderOf(const std::string& siteId);
// Why the site may not write into `folder`: a text naming the other site and both folders, or
// saying that the folder cannot be resolved; "" when it may.
std::string outputFolderConflict(const std::string& siteId, const std::string& folder);
// The same for the active site and its output folder.
std::string outputFolderConflict();
// Shows "<command> refused: " and why as the status line's error (and logs it) and answers true
// when the active site may not write into its output folder: its settings file could not be
// read (config::unreadableSettingsRefusal: the folder and everything else would be the
// defaults'), or the folder has a conflict; answers false, showing nothing, otherwise.
bool refuseOutputFolder(const std::string& command);

// Why the active site may not upload to its server folder: a text naming the other site and
// both server folders; "" when it may (also when the active site names no host or path yet).
std::string serverTargetConflict();
// refuseOutputFolder, then the same for serverTargetConflict: what Upload asks before it
// connects.
bool refuseSharedUploadTarget(const std::string& command);

// Makes the site's output folder (with every missing folder above it) when the site may write
// into it, so that the folder exists as soon as the site is active. Answers whether it exists
// afterwards; a folder that cannot be made is logged.
bool prepareOutputFolder(const std::string& siteId, const std::string& folder);
// The same for the active site and its output folder.
bool prepareOutputFolder();

}  // namespace tarnwick::db::sites
