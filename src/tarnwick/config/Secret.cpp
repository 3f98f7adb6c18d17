#include "tarnwick/config/Secret.h"

#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarnwick::config {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

const char* const kPasswordKey = "ftpPassword";

const SecretSchema* keySchema()
{
    static const SecretSchema schema = {
        "org.quenfold.Tarnwick.StoreKey",
        SECRET_SCHEMA_NONE,
        {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

std::string toBase64(const unsigned char* data, size_t len)
{
    std::string out(sodium_base64_encoded_len(len, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, len, sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

bool fromBase64(const std::string& text, std::string& out)
{
    out.assign(text.size(), '\0');
    size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.c_str(), text.size(),
                          nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    out.resize(len);
    return true;
}

std::string keyFilePath() { return dataFolder() + "store.key"; }

// A place where a key may be: whether one was found there, or why not (`problem`, for the
// user). A key file is read at every use, so a file the user damaged or restored counts at once.
struct KeySource {
    std::optional<Key> key;
    std::string problem;
    bool reachable = true;  // for the keyring: it answered
    bool present = false;   // something is stored there, usable or not
};

KeySource readKeyFile()
{
    KeySource source;
    std::ifstream in(keyFilePath(), std::ios::binary);
    if (!in) {
        int error = errno;
        source.present = error != ENOENT;
        source.problem = error == ENOENT ? std::string("store.key is missing")
                                         : "store.key cannot be read (" + std::string(std::strerror(error)) + ")";
        return source;
    }
    source.present = true;
    // One byte more than a key: a longer file is no key either.
    std::array<char, crypto_secretbox_KEYBYTES + 1> bytes{};
    in.read(bytes.data(), bytes.size());
    if (in.bad() || in.gcount() != static_cast<std::streamsize>(crypto_secretbox_KEYBYTES)) {
        source.problem = "store.key is damaged";
        sodium_memzero(bytes.data(), bytes.size());
        return source;
    }
    Key key;
    std::copy_n(bytes.begin(), key.size(), key.begin());
    sodium_memzero(bytes.data(), bytes.size());
    source.key = key;
    return source;
}

// Only when a session bus is announced: without one, libsecret would try to start a bus.
KeySource readKeyring()
{
    KeySource source;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        source.reachable = false;
        source.problem = "the desktop's keyring cannot be reached (no session bus)";
        return source;
    }
    GError* error = nullptr;
    std::string folder = dataFolder();
    gchar* value = secret_password_lookup_sync(keySchema(), nullptr, &error, "folder", folder.c_str(), nullptr);
    if (error) {
        source.reachable = false;
        source.problem = std::string("the desktop's keyring cannot be reached (") + error->message + ")";
        g_error_free(error);
        return source;
    }
    if (!value) {
        source.problem = "the desktop's keyring holds no key for it";
        return source;
    }
    source.present = true;
    std::string raw;
    if (fromBase64(value, raw) && raw.size() == crypto_secretbox_KEYBYTES) {
        Key key;
        std::copy(raw.begin(), raw.end(), key.begin());
        source.key = key;
    } else {
        source.problem = "the key in the desktop's keyring is damaged";
    }
    sodium_memzero(raw.data(), raw.size());
    secret_password_free(value);
    return source;
}

bool storeInKeyring(const Key& key)
{
    GError* error = nullptr;
    std::string folder = dataFolder();
    std::string encoded = toBase64(key.data(), key.size());
    gboolean ok = secret_password_store_sync(keySchema(), SECRET_COLLECTION_DEFAULT, "Tarnwick settings key",
                                             encoded.c_str(), nullptr, &error, "folder", folder.c_str(), nullptr);
    sodium_memzero(encoded.data(), encoded.size());
    if (error) {
        g_error_free(error);
        return false;
    }
    return ok;
}

// An unusable key file is kept for the user under a name no other file has: it may be the only
// key that opens values stored elsewhere, and a user may yet repair or restore it.
void keepKeyFileAside()
{
    const std::string from = keyFilePath();
    for (int n = 1; n <= 1000; ++n) {
        std::string to = from + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            logger().info("the unusable key file is kept as {}", to);
            return;
        }
        if (errno != EEXIST)
            throw std::runtime_error("cannot keep the unusable key file as " + to + ": " + std::strerror(errno));
    }
    throw std::runtime_error("cannot keep the unusable key file aside: every name is taken");
}

void writeKeyFile(const Key& key)
{
    std::string bytes(key.begin(), key.end());
    try {
        platform::store::writeFileAtomically(keyFilePath(), bytes, 0600);
    } catch (...) {
        sodium_memzero(bytes.data(), bytes.size());
        throw;
    }
    sodium_memzero(bytes.data(), bytes.size());
}

void startSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

class SecretBoxProtector : public platform::store::ValueProtector {
public:
    std::string protect(const std::string& plain) override
    {
        startSodium();
        Key k = usableKey();
        std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
        auto* nonce = reinterpret_cast<unsigned char*>(out.data());
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                              plain.size(), nonce, k.data());
        sodium_memzero(k.data(), k.size());
        return kProtectedPrefix + toBase64(reinterpret_cast<const unsigned char*>(out.data()), out.size());
    }

    bool unprotect(const std::string& stored, std::string& plain) override
    {
        std::string prefix = kProtectedPrefix;
        if (stored.compare(0, prefix.size(), prefix) != 0)
            return false;
        plain.clear();
        try {
            startSodium();
            std::string raw;
            if (!fromBase64(stored.substr(prefix.size()), raw) ||
                raw.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
                throw std::runtime_error("the stored value is damaged");
            // The key file first, then the keyring: a value may have been sealed under either.
            const std::pair<KeySource (*)(), const char*> sources[] = {{&readKeyFile, "store.key"},
                                                                       {&keyring, "the desktop's keyring"}};
            std::vector<std::string> problems;
            for (const auto& [read, where] : sources) {
                KeySource source = read();
                if (!source.key)
                    problems.push_back(source.problem);
                else if (open(raw, *source.key, plain))
                    return true;
                else
                    problems.push_back(std::string("it does not open with the key in ") + where);
            }
            std::string reason;
            for (const auto& problem : problems)
                reason += (reason.empty() ? "" : "; ") + problem;
            throw std::runtime_error(reason);
        } catch (const std::exception& e) {
            logger().error("preference store cannot read the protected password ({}); it is kept as stored",
                           e.what());
            throw;
        }
    }

private:
    static bool open(const std::string& raw, const Key& key, std::string& plain)
    {
        auto* nonce = reinterpret_cast<const unsigned char*>(raw.data());
        std::string out(raw.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), nonce + crypto_secretbox_NONCEBYTES,
                                       raw.size() - crypto_secretbox_NONCEBYTES, nonce, key.data()) != 0)
            return false;
        plain = std::move(out);
        return true;
    }

    // The keyring's key for this data folder, looked up once per folder while it is found
    // (a lookup is a round trip to another process).
    static KeySource keyring()
    {
        static std::string folder;
        static std::optional<Key> cached;
        if (cached && folder == dataFolder()) {
            KeySource source;
            source.key = cached;
            source.present = true;
            return source;
        }
        KeySource source = readKeyring();
        folder = dataFolder();
        cached = source.key;
        return source;
    }

    // The key that new values are sealed with: the key file's, else the keyring's; when neither
    // holds a usable one, a new key, in the keyring when it answers and holds nothing, else in
    // the key file (an unusable one kept aside first).
    static Key usableKey()
    {
        KeySource file = readKeyFile();
        if (file.key)
            return *file.key;
        KeySource ring = keyring();
        if (ring.key)
            return *ring.key;
        Key key;
        crypto_secretbox_keygen(key.data());
        if (ring.reachable && !ring.present && storeInKeyring(key))
            return key;
        if (file.present)
            keepKeyFileAside();
        writeKeyFile(key);
        logger().info("a new key for protected values is kept in {}", keyFilePath());
        return key;
    }
};

}  // namespace

std::string unreadablePasswordMessage(const platform::store::PreferenceStore& store)
{
    std::string reason = store.unreadableReason(kPasswordKey);
    if (reason.empty())
        return {};
    return "The stored FTP password cannot be read (" + reason +
           "). It is kept as stored until a new one is typed on the FTP Server page of Options.";
}

std::string unreadablePasswordMessage()
{
    auto store = siteStore();
    return store ? unreadablePasswordMessage(*store) : std::string();
}

std::shared_ptr<platform::store::ValueProtector> passwordProtector()
{
    static auto protector = std::make_shared<SecretBoxProtector>();
    return protector;
}

std::string storeKeyFilePath() { return keyFilePath(); }

}  // namespace tarnwick::config
