// Protection of the FTP password at rest: libsodium's secretbox under a per-user key. The key
// is kept in the desktop's Secret Service when one answers, else in a key file of mode 0600 in
// the data folder. A stored value that is not in the protected form is read as a plain
// password (files written before), and is written protected at the next save. A protected
// value that cannot be opened reads as empty; the log line says so without the value.
#pragma once

#include "platform/store/PreferenceStore.h"

#include <memory>
#include <string>

namespace tarnwick::config {

// The stored form starts with this marker.
inline constexpr const char* kProtectedPrefix = "{secretbox}";

std::shared_ptr<platform::store::ValueProtector> passwordProtector();

// The key file's path in the data folder (whether or not the key lives there).
std::string storeKeyFilePath();

}  // namespace tarnwick::config
