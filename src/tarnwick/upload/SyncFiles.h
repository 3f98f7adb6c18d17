// The uploader's memory of what the server holds: four XML files in the output folder
// (post_sync.xml, css_sync.xml, image_sync.xml, other_sync.xml), one "file" record per file
// sent (name + "remote" stamp) or remote folder made (name only), below a root "twsync".
//
// Written form, byte for byte: no prologue; every element written out starts with CR LF and
// two blanks per level; attributes as  name="value"  in the order added (values escaped);
// an element without children ends with "/>"; the root with records ends with CR LF
// "</twsync>"; nothing after it. An element read from the file and not changed since is
// copied with the text it was read with (the white space before it included), so reading a
// file and writing it back unchanged gives the same bytes.
//
// Reading never fails: a missing or empty file gives an empty document; a file that cannot
// be parsed is logged ("parse {} catch {}") and keeps the records read before the fault, so
// only the files it did not yield are sent again. Elements nested deeper than any sync file
// nests are damage of the same kind: logged and dropped, the other records kept. Nothing
// here descends once per level of nesting. Legacy files with raw "&" in values read.
// Not copyable (it owns a parsed document); single-threaded.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tarnwick::upload {

// Milliseconds since 0001-01-01 00:00:00 UTC = Unix milliseconds + this.
constexpr std::int64_t kUnixEpochMillis = 62135596800000LL;

// The file's last-modification time in the stamp unit (truncated to whole milliseconds).
// Throws std::filesystem::filesystem_error when it cannot be read.
std::int64_t fileStampMillis(const std::string& path);
// The current UTC time in the stamp unit.
std::int64_t nowMillis();

// The four files; `outputFolder` ends with "/".
std::string postSyncPath(const std::string& outputFolder);
std::string cssSyncPath(const std::string& outputFolder);
std::string imageSyncPath(const std::string& outputFolder);
std::string otherSyncPath(const std::string& outputFolder);

// The server target the four files describe, in a file of its own beside them
// ("sync_target.txt"): lines "host=", "port=", "user=" and "remotePath=" with their values.
// The password is never part of it.
struct SyncTarget {
    std::string host;
    int port = 21;
    std::string user;
    std::string remotePath;
    // The file's content for this target.
    std::string text() const;
};
std::string syncTargetPath(const std::string& outputFolder);

class SyncDocument {
public:
    SyncDocument() = default;
    SyncDocument(const SyncDocument&) = delete;
    SyncDocument& operator=(const SyncDocument&) = delete;

    // Fills the document from the file (see above). Returns false when the file could not be
    // read or parsed (already logged).
    bool parse(const std::string& path);
    // Adds the root "twsync" when the document has no element at all.
    void ensureSyncRoot();
    // Forgets everything read or added: an empty document with a fresh root.
    void reset();
    // True when the document holds at least one record (of any kind).
    bool hasRecords() const;

    // The first "file" element below a root named "twsync" whose "name" equals `name` byte
    // for byte; an empty handle when there is none.
    pugi::xml_node findRecord(const std::string& name) const;
    bool isRecorded(const std::string& name) const { return !findRecord(name).empty(); }
    // Append a record as the last child of the document's first element.
    void addFolderRecord(const std::string& name);
    void addFileRecord(const std::string& name, std::int64_t stamp);
    // Sets the record's "remote" (adding it when missing).
    void stampRecord(pugi::xml_node record, std::int64_t stamp);
    // The record's "remote" as a number; 0 when it is missing, empty or not a decimal number
    // (such a file counts as never sent).
    static std::int64_t recordStamp(pugi::xml_node record);

    // The written form.
    std::string print() const;
    // Writes the written form over `path` (temporary file + rename), removing first what an
    // interrupted earlier write left. Throws platform::store::StoreException on failure; the
    // old file is then untouched.
    void write(const std::string& path) const;

private:
    struct Span {
        std::size_t begin;
        std::size_t end;
    };
    void printElement(std::string& out, pugi::xml_node element, int depth) const;
    void markChanged(pugi::xml_node node);
    void recordSpans(pugi::xml_node element);
    void dropUnfinished(std::size_t errorOffset);
    // Drops the parts nested too deep to be a sync file's (see SyncFiles.cpp); true when any.
    bool dropTooDeep();

    pugi::xml_document doc_;
    std::string source_;
    // Elements read from the file and unchanged since, with their text in source_.
    std::unordered_map<const void*, Span> unchanged_;
};

}  // namespace tarnwick::upload
