/*
 * Implements the Wrapper functions with POSIX and Qt means. Folders come from the XDG_DATA_HOME
 * and HOME variables, the program path from /proc/self/exe, and opening uses a detached opener
 * process. %NAME% expansion reads the process environment. Only specialFolderPath touches the
 * disk.
 */
#include "corvel/sys/win32/Wrapper.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace corvel::sys::win32 {

std::string specialFolderName(int folderId)
{
    if (folderId != CSIDL_APPDATA)
        return {};
    fs::path folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is ignored, and the home fallback is used instead.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return {};
        folder = fs::path(home) / ".local" / "share";
    }
    // The normal form can keep a trailing "/" (XDG_DATA_HOME="/d//x/" gives "/d/x/"), so the loop
    // strips it, but never below the root "/".
    std::string s = folder.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string specialFolderPath(int folderId)
{
    std::string folder = specialFolderName(folderId);
    if (folder.empty())
        return {};
    std::error_code ec;
    // The creation error is not looked at; the directory test below decides, so a folder that
    // already existed still counts.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        return {};
    return folder;
}

std::string moduleFileName(const void*)
{
    std::error_code ec;
    // The module argument is ignored. The link is read at its full length, and any failure gives
    // the empty text.
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return p.string();
}

int shellExecute(const void*, const std::string&, const std::string& file, const std::string&, const std::string&,
                 int)
{
    if (file.empty())
        return 2;
    // The process is detached, so it is neither reaped nor watched here, and a later failure of
    // the opener goes unreported.
    bool started = QProcess::startDetached(QString::fromStdString(openerProgram()),
                                           QStringList{QString::fromStdString(file)});
    return started ? 42 : 5;
}

std::string openerProgram()
{
    // TARNWICK_OPENER lets a test put a recorder (or nothing) in place of the desktop's opener.
    const char* opener = std::getenv("TARNWICK_OPENER");
    return (opener && *opener) ? std::string(opener) : std::string("xdg-open");
}

std::string expandEnvironment(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('%', i);
        if (open == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        size_t close = text.find('%', open + 1);
        if (close == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, open - i);
        std::string name = text.substr(open + 1, close - open - 1);
        // An empty name, as in "%%", is treated as unset, so the text stays "%%".
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out += value;
            i = close + 1;
        } else {
            // Keep the unknown reference as written; its closing "%" may open the next one.
            out += '%';
            out += name;
            // Example: "a%X%HOME%" with X unset gives "a%X", then resumes at the second "%", so
            // %HOME% is still expanded.
            i = close;
        }
    }
    return out;
}

}  // namespace corvel::sys::win32
