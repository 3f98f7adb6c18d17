#include "corvel/sys/win32/com/Init.h"
#include "platform/browser/WebEngineBrowser.h"
#include "platform/win32/RegistryHive.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"

#include <cstdio>
#include <exception>

// Start-up of the configuration (data folder, log, settings) comes first and its shut-down
// (stores written, log closed) last; the window runs in between.
int main(int argc, char** argv)
{
    try {
        tarnwick::config::initialize();
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    if (!tarnwick::config::config()) {
        std::fprintf(stderr, "Tarnwick cannot start: its settings could not be loaded; see %s\n",
                     tarnwick::config::logFilePath().c_str());
        tarnwick::config::shutdown();
        return 1;
    }
    // The support library's start-up follows the configuration's: COM, the user's registry keys
    // (kept in the data folder) and the browser class that the preview creates.
    corvel::sys::win32::com::comInitialize();
    std::string hiveError;
    if (!platform::win32::setHiveFolder(tarnwick::config::dataFolder(), &hiveError))
        tarnwick::config::logger().error("registry initialize catch {}", hiveError);
    platform::browser::registerBrowserClass();

    int rc = tarnwick::main(argc, argv);

    corvel::sys::win32::com::comUninitialize();
    tarnwick::config::shutdown();
    return rc;
}
