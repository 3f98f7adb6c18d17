// The application logger "Tarnwick". Entries are written to log.txt of the data folder once
// start-up has opened it (one line per entry, "Info  "/"Error " levels, CR LF, flushed at
// once); before that, and after shut-down, entries go nowhere. The file is held under an
// exclusive lock while open, so a second copy of the program on the same data folder cannot
// write into it.
#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <string>

namespace tarnwick::config {

// The one application logger; always usable.
spdlog::logger& logger();

// Opens (creates, appends to) the log file and attaches it to the logger. Throws
// std::runtime_error when the file cannot be opened or is locked by another process.
void openLog(const std::string& path);
// Detaches and closes the log file.
void closeLog();

}  // namespace tarnwick::config
