#include "corvel/sys/win32/com/Init.h"
#include "platform/browser/WebEngineBrowser.h"
#include "platform/win32/RegistryHive.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/ui/Startup.h"

#include <string>

// Start-up of the configuration (data folder, log, settings) comes first and its shut-down
// (stores written, log closed) last; the window runs in between.
int main(int argc, char** argv)
{
    if (!tarnwick::ui::startConfiguration())
        return 1;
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
