#include "platform/store/PreferenceStore.h"

#include "platform/io/AtomicFile.h"
#include "platform/io/ReadFile.h"
#include "corvel/text/Blank.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>
#include <fstream>
#include <iostream>
#include <sstream>

namespace platform::store {

namespace {


void appendEscaped(std::string& out, const std::string& s)
{
    for (char c : s) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        case ':': out += "\\:"; break;
        default: out += c;
        }
    }
}

}  // namespace

// File form, read:
//  - a line ends at LF or CR (so CR LF yields an empty line, which is skipped);
//  - each line is trimmed; empty lines and lines starting with "#" are skipped, also inside a
//    continued entry;
//  - a backslash escapes the next character (t, r, n give tab, CR, LF; anything else stands
//    for itself); a backslash that is the line's last character continues the entry on the
//    next line;
//  - the first unescaped "=" ends the key; a line without one is dropped;
//  - key and value are trimmed and stored, a later key replacing an earlier one; an entry
//    still continued at the end of the file is lost.
void PreferenceStore::loadFrom(const std::string& text)
{
    std::string key, value;
    bool inValue = false, continuing = false;

    auto processLine = [&](const std::string& raw) {
        std::string line = corvel::text::trimmed(raw);
        if (line.empty() || line[0] == '#')
            return;
        if (!continuing) {
            key.clear();
            value.clear();
            inValue = false;
        }
        continuing = false;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (c == '\\') {
                if (i + 1 == line.size()) {
                    continuing = true;
                    break;
                }
                char n = line[++i];
                c = n == 't' ? '\t' : n == 'r' ? '\r' : n == 'n' ? '\n' : n;
                (inValue ? value : key) += c;
                continue;
            }
            if (c == '=' && !inValue) {
                inValue = true;
                continue;
            }
            (inValue ? value : key) += c;
        }
        if (continuing)
            return;
        if (!inValue) {
            std::cout << "preference store: line without '=' skipped: " << line << std::endl;
            return;
        }
        storeRead(corvel::text::trimmed(key), corvel::text::trimmed(value));
    };

    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            processLine(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        processLine(line);
}

void PreferenceStore::storeRead(const std::string& key, const std::string& value)
{
    unreadable_.erase(key);
    auto p = protectors_.find(key);
    if (p != protectors_.end() && p->second) {
        std::string plain;
        try {
            if (p->second->unprotect(value, plain)) {
                values_[key] = plain;
                return;
            }
        } catch (const std::exception& e) {
            // Kept as read: a key restored later may still open it.
            unreadable_[key] = Unreadable{value, e.what()};
            values_[key].clear();
            return;
        }
    }
    values_[key] = value;
}

void PreferenceStore::load()
{
    if (fileName_.empty())
        throw StoreException("File name not specified");
    // A folder in the file's place or an I/O error is a failure, never an empty store.
    std::string why;
    std::optional<std::string> text = platform::io::readWholeFile(fileName_, why);
    if (text && keepUnreadable_ && text->find('\0') != std::string::npos) {
        text.reset();
        why = "damaged: it holds NUL bytes, which no settings file does";
    }
    loadFailure_.clear();
    if (!text) {
        std::error_code ec;
        if (keepUnreadable_ && std::filesystem::exists(std::filesystem::symlink_status(fileName_, ec)))
            loadFailure_ = why;
        throw StoreException(fileName_ + " (" + why + ")");
    }
    loadFrom(*text);
}

void PreferenceStore::setLoadFailure(std::string reason)
{
    if (reason.empty() && !loadFailure_.empty())
        dirty_ = true;
    loadFailure_ = std::move(reason);
}

std::string PreferenceStore::serialize() const
{
    std::string out;
    for (const auto& [key, value] : values_) {
        appendEscaped(out, key);
        out += '=';
        auto p = protectors_.find(key);
        if (auto u = unreadable_.find(key); u != unreadable_.end())
            appendEscaped(out, u->second.stored);
        else if (p != protectors_.end() && p->second && !value.empty())
            appendEscaped(out, p->second->protect(value));
        else
            appendEscaped(out, value);
        out += '\n';
    }
    return out;
}

void PreferenceStore::save()
{
    if (fileName_.empty())
        throw StoreException("File name not specified");
    if (!loadFailure_.empty())
        return;
    std::string content;
    try {
        content = serialize();
    } catch (const std::exception& e) {
        throw StoreException(std::string("cannot protect a value of ") + fileName_ + ": " + e.what());
    }
    writeFileAtomically(fileName_, content, 0600);
    dirty_ = false;
}

bool PreferenceStore::contains(const std::string& key) const { return values_.count(key) || defaults_.count(key); }

std::string PreferenceStore::getString(const std::string& key) const
{
    auto it = values_.find(key);
    if (it != values_.end())
        return it->second;
    return getDefaultString(key);
}

std::string PreferenceStore::getDefaultString(const std::string& key) const
{
    auto d = defaults_.find(key);
    return d != defaults_.end() ? d->second : std::string();
}

int PreferenceStore::getInt(const std::string& key) const
{
    std::string s = getString(key);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    // One sign at most: from_chars reads a minus itself but not a plus, so a plus is skipped
    // only where a digit follows it.
    if (i + 1 < s.size() && s[i] == '+' && s[i + 1] >= '0' && s[i + 1] <= '9')
        ++i;
    const char* begin = s.data() + i;
    const char* end = s.data() + s.size();
    if (begin == end)
        return 0;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end)
        return 0;
    return value;
}

bool PreferenceStore::getBoolean(const std::string& key) const { return getString(key) == "true"; }

bool PreferenceStore::setInternal(const std::string& key, const std::string& value, std::string& old)
{
    old = getString(key);
    if (!old.empty() && old == value)
        return false;
    if (unreadable_.count(key)) {
        if (value.empty())
            return false;
        unreadable_.erase(key);
    }
    values_[key] = value;
    dirty_ = true;
    return true;
}

void PreferenceStore::setValue(const std::string& key, const std::string& value)
{
    std::string old;
    if (!setInternal(key, value, old))
        return;
    // Copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    for (auto& [id, l] : listeners)
        l(key, old, value);
}

void PreferenceStore::putValue(const std::string& key, const std::string& value)
{
    std::string old;
    setInternal(key, value, old);
}

void PreferenceStore::setDefault(const std::string& key, const std::string& value) { defaults_[key] = value; }

void PreferenceStore::setToDefault(const std::string& key) { setValue(key, getDefaultString(key)); }

void PreferenceStore::remove(const std::string& key)
{
    unreadable_.erase(key);
    if (values_.erase(key))
        dirty_ = true;
}

std::vector<std::string> PreferenceStore::keys() const
{
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& kv : values_)
        out.push_back(kv.first);
    return out;
}

int PreferenceStore::addListener(Listener listener)
{
    int id = nextListenerId_++;
    listeners_[id] = std::move(listener);
    return id;
}

void PreferenceStore::removeListener(int id) { listeners_.erase(id); }

void PreferenceStore::protectKey(const std::string& key, std::shared_ptr<ValueProtector> protector)
{
    protectors_[key] = std::move(protector);
}

std::string PreferenceStore::unreadableReason(const std::string& key) const
{
    auto u = unreadable_.find(key);
    return u != unreadable_.end() ? u->second.reason : std::string();
}

void writeFileAtomically(const std::string& path, const std::string& content, unsigned mode)
{
    try {
        platform::io::writeFileAtomically(path, content, mode, platform::io::Durability::flushToDisk);
    } catch (const platform::io::AtomicWriteError& e) {
        std::string step = e.step();
        std::string reason = std::strerror(e.code().value());
        throw StoreException(path + " (" + (step == "create" ? reason : step + ": " + reason) + ")");
    }
}

}  // namespace platform::store
