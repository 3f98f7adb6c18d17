/*
 * Keeps an in-memory registry of seven root trees behind one mutex and serves handle-based calls
 * in the manner of the Win32 registry functions. Each call builds a LockedKey, which locks the
 * registry and resolves the handle to a node and its rights. The call then splits the sub-key
 * path, walks children by case-folded name, and reads or changes the node. Only HKEY_CURRENT_USER
 * goes to a file: each change is followed by persist, which exports that whole tree, and the
 * caller undoes its change if the write fails. HKEY_LOCAL_MACHINE is read-only; it and
 * HKEY_CLASSES_ROOT are seeded when the registry is first used.
 */
#include "platform/win32/RegistryHive.h"

#include "platform/io/ReadFile.h"
#include "platform/text/Utf.h"
#include "platform/win32/RegFile.h"
#include "platform/win32/ReplaceFile.h"

#include <QStandardPaths>
#include <QString>

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace platform::win32 {

namespace {

namespace fs = std::filesystem;

// Indices into roots_, in the order of kRootNames and of the predefined handles counted from
// HKEY_CLASSES_ROOT.
constexpr std::size_t kClassesRoot = 0;
constexpr std::size_t kCurrentUser = 1;
constexpr std::size_t kLocalMachine = 2;
// These limits count UTF-16 units, not UTF-8 bytes: 255 for a key name and 16383 for a value name.
constexpr std::size_t kMaxKeyNameUnits = 255;
constexpr std::size_t kMaxValueNameUnits = 16383;
// A request that includes any of these rights counts as a write, and a read-only root refuses it.
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE_ACCESS | WRITE_DAC | WRITE_OWNER;
// Handles count up from here in steps of four, far below the predefined root keys.
constexpr HKEY kFirstHandle = 0x1000;

constexpr std::array<const char*, 7> kRootNames = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// Holds the same data as RegValueEntry, without its remove flag.
struct Value {
    std::string name;
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
};

struct Node {
    std::string name;
    Node* parent = nullptr;  // the parent owns its children; null for a root and once detached
    std::map<std::string, std::shared_ptr<Node>> children;  // by case-folded name
    std::vector<Value> values;
    // Set on a removed key and its whole subtree, so handles that still hold it get
    // ERROR_KEY_DELETED.
    bool deleted = false;
    // The index of the root the node belongs to, copied from its parent; readOnly and persist go
    // by it.
    std::size_t root = 0;
};

using NodePtr = std::shared_ptr<Node>;

std::string fold(std::string_view s)
{
    // Uses Unicode case folding through Qt, so Software and SOFTWARE map to one key.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toCaseFolded().toStdString();
}

std::size_t utf16Units(std::string_view s) { return platform::text::toUtf16(s).size(); }

bool validName(std::string_view name, std::size_t maxUnits)
{
    // Rejects CR, LF and NUL, which the export form cannot hold, and names longer than the unit
    // limit.
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos && utf16Units(name) <= maxUnits;
}

struct Root {
    bool readOnly = false;
    NodePtr tree;
};

// The node pointer keeps a key alive while its handle is open, even after the key leaves the tree.
struct Handle {
    NodePtr node;
    REGSAM access = 0;
};

NodePtr newTree(std::size_t root)
{
    auto node = std::make_shared<Node>();
    node->name = kRootNames[root];
    node->root = root;
    return node;
}

// Recursive, so every handle into a dropped subtree fails; detach and replaceUserTree rely on it.
void markDeleted(Node& node)
{
    node.deleted = true;
    for (auto& [key, child] : node.children)
        markDeleted(*child);
}

LSTATUS splitPath(std::string_view path, std::vector<std::string_view>& parts)
{
    parts.clear();
    // An empty path names the key itself: it gives zero parts, and walk stays where it is.
    if (path.empty())
        return ERROR_SUCCESS;
    if (path.front() == '\\')
        return ERROR_BAD_PATHNAME;
    if (path.back() == '\\')
        path.remove_suffix(1);  // one trailing backslash is tolerated, as Windows does
    for (;;) {
        std::size_t bs = path.find('\\');
        std::string_view part = path.substr(0, bs);
        if (part.empty())
            return ERROR_BAD_PATHNAME;
        if (!validName(part, kMaxKeyNameUnits))
            return ERROR_INVALID_PARAMETER;
        parts.push_back(part);
        if (bs == std::string_view::npos)
            return ERROR_SUCCESS;
        path.remove_prefix(bs + 1);
    }
}

// Follows the parts from `node` as far as keys exist; returns how many were found.
std::size_t walk(NodePtr& node, const std::vector<std::string_view>& parts)
{
    std::size_t depth = 0;
    for (; depth < parts.size(); ++depth) {
        auto it = node->children.find(fold(parts[depth]));
        if (it == node->children.end())
            break;
        node = it->second;
    }
    return depth;
}

NodePtr addChild(Node& parent, std::string_view name)
{
    auto child = std::make_shared<Node>();
    child->name = std::string(name);
    child->parent = &parent;
    child->root = parent.root;
    // Callers add only names that walk did not find, so the folded key is new in this map.
    parent.children.emplace(fold(name), child);
    return child;
}

void detach(Node& node)
{
    // Takes the node out of its parent's map and then marks the whole subtree deleted; the nodes
    // live on while handles hold them.
    if (node.parent)
        node.parent->children.erase(fold(node.name));
    node.parent = nullptr;
    markDeleted(node);
}

std::vector<Value>::iterator findValue(Node& node, std::string_view name)
{
    std::string folded = fold(name);
    // Scans every value by folded name, so a case-insensitive match is found; values keep the
    // order in which they were added.
    for (auto it = node.values.begin(); it != node.values.end(); ++it)
        if (fold(it->name) == folded)
            return it;
    return node.values.end();
}

void exportNode(const Node& node, const std::string& path, std::vector<RegSection>& out)
{
    RegSection section;
    section.path = path;
    for (const Value& v : node.values)
        section.values.push_back(RegValueEntry{v.name, false, v.type, v.data});
    out.push_back(std::move(section));
    for (const auto& [key, child] : node.children)
        exportNode(*child, path + "\\" + child->name, out);
}

// Applies the sections of a hive file to `tree` (HKEY_CURRENT_USER). Throws RegFileError.
void importSections(Node& tree, const std::vector<RegSection>& sections)
{
    const std::string rootName = fold(kRootNames[kCurrentUser]);
    for (const RegSection& section : sections) {
        std::string_view path = section.path;
        std::size_t bs = path.find('\\');
        // The first path part must be HKEY_CURRENT_USER, in any letter case; the rest is split as
        // a sub-key path.
        if (fold(path.substr(0, bs)) != rootName)
            throw RegFileError(fmt::format("the key {} lies outside {}", section.path, kRootNames[kCurrentUser]));
        std::vector<std::string_view> parts;
        if (bs != std::string_view::npos && splitPath(path.substr(bs + 1), parts) != ERROR_SUCCESS)
            throw RegFileError(fmt::format("the key {} has an invalid name", section.path));
        NodePtr node(std::shared_ptr<Node>(), &tree);  // non-owning view of the tree's root
        std::size_t depth = walk(node, parts);
        if (section.remove) {
            // A [-HKEY_CURRENT_USER] section finds the root, which has no parent, and is skipped;
            // removing a key that does not exist is also skipped.
            if (depth == parts.size() && node->parent)
                detach(*node);
            continue;
        }
        for (; depth < parts.size(); ++depth)
            node = addChild(*node, parts[depth]);
        for (const RegValueEntry& v : section.values) {
            if (!validName(v.name, kMaxValueNameUnits))
                throw RegFileError(fmt::format("the key {} has a value with an invalid name", section.path));
            // Later sections override earlier ones: an existing value takes the new type and data
            // and keeps its position.
            auto it = findValue(*node, v.name);
            if (v.remove) {
                if (it != node->values.end())
                    node->values.erase(it);
            } else if (it != node->values.end()) {
                it->type = v.type;
                it->data = v.data;
            } else {
                node->values.push_back(Value{v.name, v.type, v.data});
            }
        }
    }
}

void seedText(Node& root, std::string_view path, const std::string& name, const std::string& text)
{
    std::vector<std::string_view> parts;
    splitPath(path, parts);
    Node* node = &root;
    for (std::string_view part : parts) {
        auto it = node->children.find(fold(part));
        // Existing keys are reused and missing ones created, so several seeds can share one path.
        node = it != node->children.end() ? it->second.get() : addChild(*node, part).get();
    }
    // Appended without a lookup, so each call adds a value even when one of that name already
    // exists.
    node->values.push_back(Value{name, REG_SZ, textValueData(text)});
}

// The machine-wide keys that stand in for what Windows would hold: the shell folders (the
// user's XDG folders under the Windows names that have one) and the web-browser command.
void seedMachine(Node& classesRoot, Node& localMachine)
{
    struct Folder {
        const char* name;
        QStandardPaths::StandardLocation location;
    };
    static const Folder folders[] = {
        {"AppData", QStandardPaths::GenericDataLocation},
        {"Cache", QStandardPaths::GenericCacheLocation},
        {"Desktop", QStandardPaths::DesktopLocation},
        {"Fonts", QStandardPaths::FontsLocation},
        {"Local AppData", QStandardPaths::GenericDataLocation},
        {"My Music", QStandardPaths::MusicLocation},
        {"My Pictures", QStandardPaths::PicturesLocation},
        {"My Video", QStandardPaths::MoviesLocation},
        {"Personal", QStandardPaths::DocumentsLocation},
        {"Templates", QStandardPaths::TemplatesLocation},
        {"{374DE290-123F-4565-9164-39C4925E467B}", QStandardPaths::DownloadLocation},
    };
    for (const Folder& f : folders) {
        QString path = QStandardPaths::writableLocation(f.location);
        // Locations that Qt cannot determine are left out, not seeded empty; AppData and Local
        // AppData both take the generic data location.
        if (!path.isEmpty())
            seedText(localMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", f.name,
                     path.toStdString());
    }
    std::error_code ec;
    // Symlinks are resolved, so the command names the real file. If the file is missing or is not
    // a regular file, no HTTP command is seeded.
    fs::path browser = fs::canonical("/usr/bin/x-www-browser", ec);
    if (!ec && fs::is_regular_file(browser, ec))
        seedText(classesRoot, "HTTP\\shell\\open\\command", "", "\"" + browser.string() + "\" \"%1\"");
}

class Registry {
public:
    Registry()
    {
        for (std::size_t i = 0; i < roots_.size(); ++i)
            roots_[i].tree = newTree(i);
        // Only HKEY_LOCAL_MACHINE is read-only. HKEY_CLASSES_ROOT and the other roots accept
        // changes, but only HKEY_CURRENT_USER reaches a file.
        roots_[kLocalMachine].readOnly = true;
        seedMachine(*roots_[kClassesRoot].tree, *roots_[kLocalMachine].tree);
    }

    std::mutex mutex;

    LSTATUS resolve(HKEY key, NodePtr& node, REGSAM& access)
    {
        // The seven predefined keys map into roots_ by their offset from HKEY_CLASSES_ROOT and
        // need no open handle; their rights come from the root's readOnly flag.
        if (key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA) {
            const Root& root = roots_[key - HKEY_CLASSES_ROOT];
            node = root.tree;
            access = root.readOnly ? KEY_READ : KEY_ALL_ACCESS;
            return ERROR_SUCCESS;
        }
        auto it = handles_.find(key);
        if (it == handles_.end())
            return ERROR_INVALID_HANDLE;
        // A handle stays in the map after its key is removed, and every call through it gets
        // ERROR_KEY_DELETED until it is closed.
        if (it->second.node->deleted)
            return ERROR_KEY_DELETED;
        node = it->second.node;
        access = it->second.access;
        return ERROR_SUCCESS;
    }

    bool readOnly(const Node& node) const { return roots_[node.root].readOnly; }

    HKEY open(NodePtr node, REGSAM access)
    {
        // Handles are never reused: next_ only grows, by four for each open, starting at
        // kFirstHandle.
        HKEY h = next_;
        next_ += 4;
        handles_.emplace(h, Handle{std::move(node), access});
        return h;
    }

    LSTATUS close(HKEY key) { return handles_.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

    // Writes the tree of `node`'s root to its file when it has one; a failure is reported as
    // ERROR_REGISTRY_IO_FAILED and the caller undoes its change.
    LSTATUS persist(const Node& node)
    {
        // Other roots, and the user root before setHiveFolder names a file, live only in memory.
        if (node.root != kCurrentUser || userFile_.empty())
            return ERROR_SUCCESS;
        try {
            std::vector<RegSection> sections;
            // The whole user tree is exported on every change, so the file holds the full current
            // state; it is written with replaceFileContent, passing 0600.
            exportNode(*roots_[kCurrentUser].tree, kRootNames[kCurrentUser], sections);
            std::string bytes = encodeRegFile(formatRegText(sections));
            return replaceFileContent(userFile_, bytes, 0600) ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
        } catch (const std::exception&) {
            return ERROR_REGISTRY_IO_FAILED;
        }
    }

    // Marking the old tree deleted makes every handle still open into it fail with
    // ERROR_KEY_DELETED.
    void replaceUserTree(NodePtr tree, std::string file)
    {
        markDeleted(*roots_[kCurrentUser].tree);
        roots_[kCurrentUser].tree = std::move(tree);
        userFile_ = std::move(file);
    }

    const std::string& userFile() const { return userFile_; }

private:
    std::array<Root, 7> roots_;
    std::map<HKEY, Handle> handles_;
    HKEY next_ = kFirstHandle;
    std::string userFile_;
};

struct RegistryHolder {
    std::mutex mutex;
    std::unique_ptr<Registry> registry;
};

// A function-local static, built on the first call. resetRegistryForTests empties it so that the
// next call builds a fresh registry.
RegistryHolder& registryHolder()
{
    static RegistryHolder holder;
    return holder;
}

// Made on first use: the machine's keys are seeded from the environment of that moment.
Registry& registry()
{
    RegistryHolder& holder = registryHolder();
    std::lock_guard lock(holder.mutex);
    if (!holder.registry)
        holder.registry = std::make_unique<Registry>();
    return *holder.registry;
}

// What every registry function does first: lock the registry for the call and find the node
// of the key handle, with the rights the handle was opened with.
struct LockedKey {
    // Members are initialised in declaration order: the registry, then the lock, then node and
    // access. So resolve fills node and access while the lock is held.
    explicit LockedKey(HKEY key) : r(registry()), lock(r.mutex), resolved(r.resolve(key, node, access)) {}

    // ERROR_SUCCESS when the handle is valid and was opened with every right in `needed`; a
    // write right also needs a root that may be written.
    LSTATUS check(REGSAM needed = 0) const
    {
        if (resolved != ERROR_SUCCESS)
            return resolved;
        // Example: a handle opened with KEY_READ fails a request for KEY_SET_VALUE, and any write
        // right on a HKEY_LOCAL_MACHINE key is refused whatever the handle holds.
        if ((access & needed) != needed || ((needed & kWriteAccess) && r.readOnly(*node)))
            return ERROR_ACCESS_DENIED;
        return ERROR_SUCCESS;
    }

    Registry& r;
    std::lock_guard<std::mutex> lock;
    NodePtr node;
    REGSAM access = 0;
    LSTATUS resolved;
};

}  // namespace

LSTATUS regOpenKeyEx(HKEY key, std::string_view subKey, REGSAM access, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    LockedKey k(key);
    // Opening needs only a valid parent handle, not any particular right on it.
    if (LSTATUS rc = k.check())
        return rc;
    std::vector<std::string_view> parts;
    if (LSTATUS rc = splitPath(subKey, parts))
        return rc;
    if (walk(k.node, parts) != parts.size())
        return ERROR_FILE_NOT_FOUND;
    // Only write rights are checked here, and only against the root's read-only flag.
    if ((access & kWriteAccess) && k.r.readOnly(*k.node))
        return ERROR_ACCESS_DENIED;
    *result = k.r.open(k.node, access);
    return ERROR_SUCCESS;
}

LSTATUS regCreateKeyEx(HKEY key, std::string_view subKey, REGSAM access, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    LockedKey k(key);
    if (LSTATUS rc = k.check())
        return rc;
    std::vector<std::string_view> parts;
    if (LSTATUS rc = splitPath(subKey, parts))
        return rc;
    std::size_t depth = walk(k.node, parts);
    bool creating = depth < parts.size();
    // On a read-only root an existing key may still be opened without write rights, but nothing
    // may be created there.
    if (k.r.readOnly(*k.node) && (creating || (access & kWriteAccess)))
        return ERROR_ACCESS_DENIED;
    if (creating && !(k.access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    if (creating) {
        // Only the first new key is kept; detaching it drops the whole new chain if the file
        // cannot be written.
        NodePtr first = addChild(*k.node, parts[depth]);
        k.node = first;
        for (++depth; depth < parts.size(); ++depth)
            k.node = addChild(*k.node, parts[depth]);
        if (LSTATUS rc = k.r.persist(*k.node)) {
            detach(*first);
            return rc;
        }
    }
    *result = k.r.open(k.node, access);
    return ERROR_SUCCESS;
}

LSTATUS regCloseKey(HKEY key)
{
    // Predefined root keys are never in the handle map, so closing one does nothing and succeeds.
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA)
        return ERROR_SUCCESS;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.close(key);
}

LSTATUS regFlushKey(HKEY key)
{
    // Changes are written when they are made; flushing only checks the handle.
    return LockedKey(key).check();
}

LSTATUS regDeleteKey(HKEY key, std::string_view subKey)
{
    LockedKey k(key);
    if (LSTATUS rc = k.check())
        return rc;
    std::vector<std::string_view> parts;
    if (LSTATUS rc = splitPath(subKey, parts))
        return rc;
    if (walk(k.node, parts) != parts.size())
        return ERROR_FILE_NOT_FOUND;
    // The root key, read-only keys and keys with subkeys are refused with ERROR_ACCESS_DENIED, so
    // only a leaf key is removed.
    if (!k.node->parent || k.r.readOnly(*k.node) || !k.node->children.empty())
        return ERROR_ACCESS_DENIED;
    Node* parent = k.node->parent;
    parent->children.erase(fold(k.node->name));
    // persist uses the parent only to find its root. On failure the node goes back into the map
    // under its old folded name.
    if (LSTATUS rc = k.r.persist(*parent)) {
        parent->children.emplace(fold(k.node->name), k.node);
        return rc;
    }
    // Only after a successful write is the key cut off and flagged, so handles to it then fail
    // with ERROR_KEY_DELETED.
    k.node->parent = nullptr;
    k.node->deleted = true;
    return ERROR_SUCCESS;
}

LSTATUS regDeleteValue(HKEY key, std::string_view name)
{
    LockedKey k(key);
    if (LSTATUS rc = k.check(KEY_SET_VALUE))
        return rc;
    auto it = findValue(*k.node, name);
    if (it == k.node->values.end())
        return ERROR_FILE_NOT_FOUND;
    // The index lets a failed write put the value back at its old position, so enumeration order
    // does not change.
    auto index = it - k.node->values.begin();
    Value removed = std::move(*it);
    k.node->values.erase(it);
    if (LSTATUS rc = k.r.persist(*k.node)) {
        k.node->values.insert(k.node->values.begin() + index, std::move(removed));
        return rc;
    }
    return ERROR_SUCCESS;
}

LSTATUS regSetValueEx(HKEY key, std::string_view name, std::uint32_t type, const std::vector<std::uint8_t>& data)
{
    // Checked before locking: a name with a line break or NUL, or longer than 16383 units, is
    // refused.
    if (!validName(name, kMaxValueNameUnits))
        return ERROR_INVALID_PARAMETER;
    LockedKey k(key);
    if (LSTATUS rc = k.check(KEY_SET_VALUE))
        return rc;
    auto it = findValue(*k.node, name);
    if (it == k.node->values.end()) {
        k.node->values.push_back(Value{std::string(name), type, data});
        if (LSTATUS rc = k.r.persist(*k.node)) {
            k.node->values.pop_back();
            return rc;
        }
        return ERROR_SUCCESS;
    }
    // The copy restores the old type and data if the write fails.
    Value old = *it;
    it->type = type;
    it->data = data;
    if (LSTATUS rc = k.r.persist(*k.node)) {
        *it = std::move(old);
        return rc;
    }
    return ERROR_SUCCESS;
}

LSTATUS regQueryValueEx(HKEY key, std::string_view name, std::uint32_t* type, std::uint8_t* data, std::uint32_t* size)
{
    LockedKey k(key);
    if (LSTATUS rc = k.check(KEY_QUERY_VALUE))
        return rc;
    auto it = findValue(*k.node, name);
    if (it == k.node->values.end())
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = it->type;
    // If data is null and size is given, only the needed size is stored. If the buffer is too
    // small, size is set to the need and ERROR_MORE_DATA is returned without copying.
    auto needed = static_cast<std::uint32_t>(it->data.size());
    if (data) {
        if (!size)
            return ERROR_INVALID_PARAMETER;
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::copy(it->data.begin(), it->data.end(), data);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS regQueryInfoKey(HKEY key, std::uint32_t* subKeys, std::uint32_t* values)
{
    LockedKey k(key);
    if (LSTATUS rc = k.check(KEY_QUERY_VALUE))
        return rc;
    if (subKeys)
        *subKeys = static_cast<std::uint32_t>(k.node->children.size());
    if (values)
        *values = static_cast<std::uint32_t>(k.node->values.size());
    return ERROR_SUCCESS;
}

LSTATUS regEnumKeyEx(HKEY key, std::uint32_t index, std::string* name)
{
    LockedKey k(key);
    if (LSTATUS rc = k.check(KEY_ENUMERATE_SUB_KEYS))
        return rc;
    // Indices follow the children map, ordered by folded name, and reaching an index walks the map
    // one step at a time; an index at or past the count gives ERROR_NO_MORE_ITEMS.
    if (index >= k.node->children.size())
        return ERROR_NO_MORE_ITEMS;
    if (name)
        *name = std::next(k.node->children.begin(), index)->second->name;
    return ERROR_SUCCESS;
}

LSTATUS regEnumValue(HKEY key, std::uint32_t index, std::string* name)
{
    LockedKey k(key);
    if (LSTATUS rc = k.check(KEY_QUERY_VALUE))
        return rc;
    if (index >= k.node->values.size())
        return ERROR_NO_MORE_ITEMS;
    // Values are enumerated in the order in which they were added.
    if (name)
        *name = k.node->values[index].name;
    return ERROR_SUCCESS;
}

std::string systemMessage(LSTATUS code)
{
    switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_BAD_PATHNAME: return "The specified path is invalid.";
    case ERROR_MORE_DATA: return "More data is available.";
    case ERROR_NO_MORE_ITEMS: return "No more data is available.";
    case ERROR_REGISTRY_IO_FAILED:
        return "An I/O operation initiated by the registry failed unrecoverably. The registry could not read in, or "
               "write out, or flush, one of the files that contain the system's image of the registry.";
    case ERROR_KEY_DELETED: return "Illegal operation attempted on a registry key that has been marked for deletion.";
    // Any code not listed here gets a generic text with its number.
    default: return fmt::format("Unknown error {}.", code);
    }
}

bool setHiveFolder(const std::string& folder, std::string* error)
{
    // The file is read and parsed before the registry lock is taken. A bad file leaves the current
    // tree and file in place, and the call returns false with the reason.
    fs::path file = fs::path(folder) / kUserHiveFileName;
    NodePtr tree = newTree(kCurrentUser);
    std::error_code ec;
    // A missing file is not an error: the user tree starts empty, and the first change writes the
    // file.
    if (fs::exists(file, ec)) {
        std::string why;
        std::optional<std::string> bytes = platform::io::readWholeFile(file, why);
        if (!bytes) {
            if (error)
                *error = file.string() + ": cannot be read: " + why;
            return false;
        }
        try {
            importSections(*tree, parseRegText(decodeRegFile(*bytes)));
        } catch (const RegFileError& e) {
            if (error)
                *error = file.string() + ": " + e.what();
            return false;
        }
    }
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.replaceUserTree(std::move(tree), file.string());
    return true;
}

std::string userHiveFile()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.userFile();
}

void resetRegistryForTests()
{
    RegistryHolder& holder = registryHolder();
    std::lock_guard lock(holder.mutex);
    // Destroys the registry with its handles and trees; the next registry call builds and seeds a
    // new one.
    holder.registry.reset();
}

}  // namespace platform::win32
