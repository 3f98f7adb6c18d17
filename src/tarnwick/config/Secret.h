// Protection of the FTP password at rest: libsodium's secretbox under a per-user key. The key
// is kept in the desktop's Secret Service when one answers, else in a key file of mode 0600 in
// the data folder. A stored value that is not in the protected form is read as a plain
// password (files written before), and is written protected at the next save.
//
// A protected value that cannot be opened (its key file damaged or missing, the keyring out of
// reach, the value itself damaged) is kept by the site store exactly as it was read and written
// back unchanged; it reads as empty until the user types a new password. The log says so,
// never with the value. A key that cannot be used is never overwritten: when a new key must be
// made, an unusable key file is first renamed aside (store.key.damaged, then .damaged-2, ...).
#pragma once

#include "platform/store/PreferenceStore.h"

#include <memory>
#include <string>

namespace tarnwick::config {

// The stored form starts with this marker.
inline constexpr const char* kProtectedPrefix = "{secretbox}";

// What the user is told when the store's FTP password is stored but cannot be opened, with the
// reason; the empty text when it can be read (or none is stored).
std::string unreadablePasswordMessage(const platform::store::PreferenceStore& store);
// The same for the active site's store (empty without one).
std::string unreadablePasswordMessage();

std::shared_ptr<platform::store::ValueProtector> passwordProtector();

// The key file's path in the data folder (whether or not the key lives there).
std::string storeKeyFilePath();

}  // namespace tarnwick::config
