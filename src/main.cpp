#include "tarnwick/config/Config.h"

#include <cstdio>
#include <exception>

int main()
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
    tarnwick::config::shutdown();
    return 0;
}
