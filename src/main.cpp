#include "tarnwick/Tarnwick.h"
#include "tarnwick/config/Config.h"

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
    int rc = tarnwick::main(argc, argv);
    tarnwick::config::shutdown();
    return rc;
}
