#include "tarnwick/config/Secret.h"

#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::config {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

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

bool readKeyFile(Key& key)
{
    std::ifstream in(keyFilePath(), std::ios::binary);
    if (!in)
        return false;
    in.read(reinterpret_cast<char*>(key.data()), key.size());
    return in.gcount() == static_cast<std::streamsize>(key.size());
}

void writeKeyFile(const Key& key)
{
    platform::store::writeFileAtomically(keyFilePath(), std::string(key.begin(), key.end()), 0600);
}

// Only when a session bus is announced: without one, libsecret would try to start a bus.
bool secretServiceLookup(Key& key, bool& reachable)
{
    reachable = false;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus)
        return false;
    GError* error = nullptr;
    std::string folder = dataFolder();
    gchar* value = secret_password_lookup_sync(keySchema(), nullptr, &error, "folder", folder.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        return false;
    }
    reachable = true;
    if (!value)
        return false;
    std::string raw;
    bool ok = fromBase64(value, raw) && raw.size() == key.size();
    secret_password_free(value);
    if (ok)
        std::copy(raw.begin(), raw.end(), key.begin());
    return ok;
}

bool secretServiceStore(const Key& key)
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

class SecretBoxProtector : public platform::store::ValueProtector {
public:
    std::string protect(const std::string& plain) override
    {
        const Key& k = key(true);
        std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
        auto* nonce = reinterpret_cast<unsigned char*>(out.data());
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                              plain.size(), nonce, k.data());
        return kProtectedPrefix + toBase64(reinterpret_cast<const unsigned char*>(out.data()), out.size());
    }

    bool unprotect(const std::string& stored, std::string& plain) override
    {
        std::string prefix = kProtectedPrefix;
        if (stored.compare(0, prefix.size(), prefix) != 0)
            return false;
        plain.clear();
        try {
            std::string raw;
            if (!fromBase64(stored.substr(prefix.size()), raw) ||
                raw.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
                throw std::runtime_error("malformed protected value");
            const Key& k = key(false);
            auto* nonce = reinterpret_cast<const unsigned char*>(raw.data());
            std::string out(raw.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
            if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                           nonce + crypto_secretbox_NONCEBYTES,
                                           raw.size() - crypto_secretbox_NONCEBYTES, nonce, k.data()) != 0)
                throw std::runtime_error("the value does not open with this user's key");
            plain = std::move(out);
        } catch (const std::exception& e) {
            logger().error("preference store cannot read the protected password ({}); it reads as empty", e.what());
        }
        return true;
    }

private:
    // The key is looked up once per run; `create` makes a new one when none exists yet.
    const Key& key(bool create)
    {
        if (loaded_)
            return key_;
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot start");
        bool reachable = false;
        if (readKeyFile(key_) || secretServiceLookup(key_, reachable)) {
            loaded_ = true;
            return key_;
        }
        if (!create)
            throw std::runtime_error("no key for protected values");
        crypto_secretbox_keygen(key_.data());
        if (!(reachable && secretServiceStore(key_)))
            writeKeyFile(key_);
        loaded_ = true;
        return key_;
    }

    Key key_{};
    bool loaded_ = false;
};

}  // namespace

std::shared_ptr<platform::store::ValueProtector> passwordProtector()
{
    static auto protector = std::make_shared<SecretBoxProtector>();
    return protector;
}

std::string storeKeyFilePath() { return keyFilePath(); }

}  // namespace tarnwick::config
