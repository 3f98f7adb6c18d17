// A preference store: text keys to text values, backed by one file of escaped "key=value"
// lines (LF-terminated, no header; see PreferenceStore.cpp for the exact form). Defaults set
// with setDefault live in memory only. Values of keys registered with protectKey are kept in
// clear in memory and passed through a ValueProtector on their way to and from the file; a
// protected value that cannot be opened is kept in its stored form, written back unchanged and
// read as empty, until a new non-empty value replaces it (see unreadableReason). A store set to
// keep an unreadable file (keepUnreadableFile) refuses to write over a file that is there but
// could not be read (a folder, a read error, a damaged file) until told that its own values are
// to replace it (see loadFailure).
// Not thread-safe: used from the user-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::store {

class StoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a secret into its stored form and back. unprotect returns false when the stored form
// is not recognised as protected (then the stored text is taken as the plain value) and
// throws, with the reason in its message, when it looks protected but cannot be opened.
class ValueProtector {
public:
    virtual ~ValueProtector() = default;
    virtual std::string protect(const std::string& plain) = 0;
    virtual bool unprotect(const std::string& stored, std::string& plain) = 0;
};

class PreferenceStore {
public:
    using Listener = std::function<void(const std::string& key, const std::string& oldValue,
                                        const std::string& newValue)>;

    PreferenceStore() = default;
    explicit PreferenceStore(std::string fileName) : fileName_(std::move(fileName)) {}
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // Reads the file into the store (entries read replace those in memory). Throws
    // StoreException, with the file and the reason, when the file cannot be read.
    void load();
    // Writes every entry to the file (temporary file in the same folder, mode 0600, renamed
    // over the old one), then clears the changed mark. Throws StoreException on failure, with
    // the old file left as it was. While loadFailure() is set it writes nothing and keeps the
    // changed mark: the kept file is not the store's to replace (callers that must tell the
    // user ask loadFailure first).
    void save();

    // Makes the store keep a file that it could not read (off by default). A file that holds a
    // NUL byte is then damaged (zeroed by a crash, or no settings file at all): its load fails,
    // and nothing of it is taken. When a load fails on a file that is there (a symbolic link
    // that leads nowhere is there; a missing file holds nothing to keep), loadFailure() tells
    // why until the failure is cleared, and save() refuses to write over the file meanwhile.
    void keepUnreadableFile(bool keep) { keepUnreadable_ = keep; }
    // Why the kept file could not be read; empty when there is none. Setting it empty lets the
    // next save replace the file with the store's entries (the user's own values are to stand
    // in its place), and marks the store changed: the file does not hold them.
    const std::string& loadFailure() const { return loadFailure_; }
    void setLoadFailure(std::string reason);

    // Parses the text form; exposed for tests and for load.
    void loadFrom(const std::string& text);
    // The file text of the current entries (protected keys in protected form).
    std::string serialize() const;

    bool contains(const std::string& key) const;
    std::string getString(const std::string& key) const;
    int getInt(const std::string& key) const;
    bool getBoolean(const std::string& key) const;
    std::string getDefaultString(const std::string& key) const;

    // Sets the value, marks the store changed and tells the listeners; does nothing when the
    // current value is non-empty and equal to the new one, nor when the new value is empty and
    // the key holds a protected value that could not be opened (an unreadable value never
    // becomes an empty one).
    void setValue(const std::string& key, const std::string& value);
    void setValue(const std::string& key, const char* value) { setValue(key, std::string(value)); }
    // As setValue, without telling the listeners.
    void putValue(const std::string& key, const std::string& value);
    void setDefault(const std::string& key, const std::string& value);
    void setToDefault(const std::string& key);
    void remove(const std::string& key);

    bool needsSaving() const { return dirty_; }
    std::vector<std::string> keys() const;

    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    void protectKey(const std::string& key, std::shared_ptr<ValueProtector> protector);
    // Why the key's stored value could not be opened when it was read (the protector's
    // message); empty when it could, or when a value was set since.
    std::string unreadableReason(const std::string& key) const;

private:
    bool setInternal(const std::string& key, const std::string& value, std::string& old);
    void storeRead(const std::string& key, const std::string& value);

    std::string fileName_;
    std::unordered_map<std::string, std::string> values_;
    std::unordered_map<std::string, std::string> defaults_;
    std::map<int, Listener> listeners_;
    std::unordered_map<std::string, std::shared_ptr<ValueProtector>> protectors_;
    // Protected values that could not be opened: the stored form as read, and why.
    struct Unreadable {
        std::string stored;
        std::string reason;
    };
    std::unordered_map<std::string, Unreadable> unreadable_;
    int nextListenerId_ = 1;
    bool dirty_ = false;
    bool keepUnreadable_ = false;
    std::string loadFailure_;
};

// Replaces a file's content through platform::io::writeFileAtomically, flushed to disk (settings,
// sync files and the key file are user data). Throws StoreException on failure; the old file
// is then untouched and no temporary file is left.
void writeFileAtomically(const std::string& path, const std::string& content, unsigned mode = 0600);

}  // namespace platform::store
