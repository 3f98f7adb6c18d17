// Thin functions through which the program reaches the operating system for folders, the
// program's own path, opening things with the desktop and environment expansion. They keep no
// state; failures give the empty text (or a small result code), never an exception.
#pragma once

#include <string>

namespace corvel::sys::win32 {

// Folder ids understood by specialFolderPath.
constexpr int CSIDL_APPDATA = 26;

// The folder for the id, created when missing; the empty text when unknown or not creatable.
// CSIDL_APPDATA is $XDG_DATA_HOME when that is an absolute path, else ~/.local/share.
std::string specialFolderPath(int folderId);
// The folder that specialFolderPath tries for the id, whether or not it exists or can be made
// (to name it when it cannot); the empty text when the id is unknown or there is no home folder.
std::string specialFolderName(int folderId);

// The full path of the running program file (no length limit).
std::string moduleFileName(const void* module = nullptr);

// Opens `file` with the desktop's opener, started directly with an argument vector (never
// through a shell). Returns a value above 32 when the opener started, else 2 (not found) or
// 5 (could not start). `verb`, `parameters`, `folder` and `show` are accepted for the callers'
// sake; only the default verb exists here.
int shellExecute(const void* window, const std::string& verb, const std::string& file,
                 const std::string& parameters, const std::string& folder, int show);
// The desktop's opener: the program TARNWICK_OPENER names when set, else xdg-open.
std::string openerProgram();

// Replaces every %NAME% whose variable is set by its value; unknown names stay as written.
std::string expandEnvironment(const std::string& text);

}  // namespace corvel::sys::win32
