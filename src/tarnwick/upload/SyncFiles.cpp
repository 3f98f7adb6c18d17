/*
 * Reads, edits and writes the uploader's sync files with pugixml, keeping the bytes of every
 * element that has not changed since it was read. parse loads the file into doc_ and a copy into
 * source_, then prunes subtrees nested too deep and drops records a parse error left half read.
 * recordSpans then maps each surviving element to the byte range of its text in source_. Every
 * edit calls markChanged, which removes the edited element and all its ancestors from that map.
 * printElement therefore copies untouched spans verbatim and rebuilds only the changed elements.
 */
#include "tarnwick/upload/SyncFiles.h"

#include "platform/io/ReadFile.h"
#include "platform/store/PreferenceStore.h"
#include "tarnwick/config/Logger.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tarnwick::upload {

namespace {

constexpr const char* kRoot = "twsync";
constexpr const char* kRecord = "file";
constexpr const char* kName = "name";
constexpr const char* kRemote = "remote";

// Entities are decoded; white space inside values is kept as it is.
constexpr unsigned kParseFlags = pugi::parse_default & ~pugi::parse_wconv_attribute;

// A sync file is a root and its records, two levels. Anything nested deeper than this is
// damage (or worse): reading, copying and writing it would cost without end, so it is
// dropped as a damaged part of the file is.
constexpr int kMaxDepth = 32;

// Removes the element and everything below it one leaf at a time: the parser's own removal
// descends once per level and so a file nested deep enough would end the program.
void removeFlat(pugi::xml_node element)
{
    // Depth-first walk that always steps into the first remaining child and deletes a node only
    // once it is a leaf, then steps back to its parent. It needs the same stack at any depth and
    // ends when `element` itself has no children left.
    pugi::xml_node at = element;
    while (true) {
        if (pugi::xml_node child = at.first_child()) {
            at = child;
            continue;
        }
        if (at == element)
            break;
        pugi::xml_node up = at.parent();
        up.remove_child(at);
        at = up;
    }
    // By now the element is childless, so removing it here does not have to descend.
    element.parent().remove_child(element);
}

// The root's children that hold something nested deeper than kMaxDepth levels, found
// without descending once per level.
std::vector<pugi::xml_node> tooDeep(pugi::xml_node root)
{
    // Each child of `root` is walked iteratively with an explicit counter: depth 1 is the child
    // itself, one more per step down and one less per step up. With kMaxDepth 32, a child whose
    // chain of first children is 33 elements long reaches depth 33; it is reported once and its
    // walk stops there.
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node top = root.first_child(); top; top = top.next_sibling()) {
        int depth = 1;
        pugi::xml_node at = top;
        while (at) {
            if (depth > kMaxDepth) {
                found.push_back(top);
                break;
            }
            if (pugi::xml_node child = at.first_child()) {
                at = child;
                ++depth;
                continue;
            }
            // Climbs while the current node is the last of its siblings, so the next step lands on
            // the nearest following sibling of the node or an ancestor. Arriving back at `top`
            // ends this child's walk.
            while (at != top && !at.next_sibling()) {
                at = at.parent();
                --depth;
            }
            at = at == top ? pugi::xml_node() : at.next_sibling();
        }
    }
    return found;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Index just past the start tag that begins with '<' at `lt`; npos when it cannot be told.
std::size_t startTagEnd(const std::string& s, std::size_t lt, bool& selfClosing)
{
    std::size_t i = lt + 1;
    while (i < s.size() && !isSpace(s[i]) && s[i] != '/' && s[i] != '>')
        ++i;
    while (i < s.size()) {
        char c = s[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '/') {
            if (i + 1 < s.size() && s[i + 1] == '>') {
                selfClosing = true;
                return i + 2;
            }
            return std::string::npos;
        } else if (c == '>') {
            selfClosing = false;
            return i + 1;
        } else {
            std::size_t eq = s.find('=', i);
            if (eq == std::string::npos)
                return std::string::npos;
            std::size_t q = eq + 1;
            while (q < s.size() && isSpace(s[q]))
                ++q;
            if (q >= s.size() || (s[q] != '"' && s[q] != '\''))
                return std::string::npos;
            std::size_t close = s.find(s[q], q + 1);
            if (close == std::string::npos)
                return std::string::npos;
            i = close + 1;
        }
    }
    return std::string::npos;
}

void appendEscaped(std::string& out, const char* text, bool attribute)
{
    // '&', '<' and '>' are escaped everywhere. Double quotes, CR, LF and tab are escaped only in
    // attribute values, where a reader would otherwise end the value or normalise the white space;
    // in text they stay as they are.
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': attribute ? out += "&quot;" : out += '"'; break;
        case '\r': attribute ? out += "&#13;" : out += '\r'; break;
        case '\n': attribute ? out += "&#10;" : out += '\n'; break;
        case '\t': attribute ? out += "&#9;" : out += '\t'; break;
        default: out += *p;
        }
    }
}

std::string syncPath(const std::string& outputFolder, const char* file)
{
    // No separator is added, so the result names a file inside the folder only when outputFolder
    // already ends with one.
    return outputFolder + file;
}

}  // namespace

std::int64_t fileStampMillis(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::filesystem::filesystem_error("cannot read the modification time", path,
                                                std::error_code(errno, std::generic_category()));
    // Seconds and nanoseconds from st_mtim, with the nanoseconds truncated to whole milliseconds;
    // e.g. 1 s plus 999 900 000 ns gives 1999 ms before kUnixEpochMillis is added.
    std::int64_t ms = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return ms + kUnixEpochMillis;
}

std::int64_t nowMillis()
{
    using namespace std::chrono;
    // Same unit and offset as fileStampMillis, so a stamp taken now and one taken from a file's
    // time compare directly.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + kUnixEpochMillis;
}

std::string postSyncPath(const std::string& outputFolder)
{
    return syncPath(outputFolder, "post_sync.xml");
}

std::string cssSyncPath(const std::string& outputFolder)
{
    return syncPath(outputFolder, "css_sync.xml");
}

std::string imageSyncPath(const std::string& outputFolder)
{
    return syncPath(outputFolder, "image_sync.xml");
}

std::string otherSyncPath(const std::string& outputFolder)
{
    return syncPath(outputFolder, "other_sync.xml");
}

std::string syncTargetPath(const std::string& outputFolder)
{
    return syncPath(outputFolder, "sync_target.txt");
}

std::string SyncTarget::text() const
{
    // Every line, the last included, ends with a single LF. Upload compares this string byte for
    // byte with the saved file, so any change to the format makes a saved target read as a new one
    // and all files are sent again.
    return "host=" + host + "\nport=" + std::to_string(port) + "\nuser=" + user + "\nremotePath=" + remotePath + "\n";
}

bool SyncDocument::parse(const std::string& path)
{
    // All three pieces of state are cleared first, so a missing, failed or empty read never keeps
    // records of an earlier parse.
    doc_.reset();
    source_.clear();
    unchanged_.clear();

    std::error_code ec;
    // A missing file counts as a first upload and is not an error. One whose existence cannot be
    // checked is treated the same way, since exists() with an error code then returns false.
    if (!std::filesystem::exists(path, ec))
        return true;
    std::string why;
    std::optional<std::string> text = platform::io::readWholeFile(path, why);
    if (!text) {
        config::logger().error("parse {} catch {}", path, why);
        return false;
    }
    source_ = std::move(*text);
    if (source_.empty())
        return true;

    // The offsets pugixml reports through offset_debug are positions in this buffer, which is
    // source_ byte for byte; recordSpans and dropUnfinished index source_ with them.
    pugi::xml_parse_result result = doc_.load_buffer(source_.data(), source_.size(), kParseFlags, pugi::encoding_utf8);
    // Deep parts go before anything walks the tree, even after a failed parse, because recordSpans
    // and printElement recurse once per level.
    bool deep = dropTooDeep();
    if (deep)
        config::logger().error("parse {} catch {}", path,
                               "elements nested more than " + std::to_string(kMaxDepth) + " levels deep");
    if (!result) {
        // What was parsed before the fault stays: its files are not sent again.
        config::logger().error("parse {} catch {}", path,
                               std::string(result.description()) + " at offset " + std::to_string(result.offset));
        // A negative offset is clamped to 0, where no start tag can count as finished; the root
        // and every record are then dropped.
        dropUnfinished(static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)));
        // No spans are recorded on this path, so the next write rebuilds the whole file from the
        // tree.
        return false;
    }
    for (pugi::xml_node node : doc_.children())
        if (node.type() == pugi::node_element)
            recordSpans(node);
    if (deep)
        markChanged(doc_.document_element());  // its text holds what was dropped
    return !deep;
}

bool SyncDocument::dropTooDeep()
{
    bool dropped = false;
    for (pugi::xml_node top : doc_.children()) {
        if (top.type() != pugi::node_element)
            continue;
        for (pugi::xml_node deep : tooDeep(top)) {
            removeFlat(deep);
            dropped = true;
        }
    }
    return dropped;
}

void SyncDocument::dropUnfinished(std::size_t errorOffset)
{
    // The parser keeps the element it was reading when it failed, with a cut-off value; such a
    // record would never match a file again, so it is not kept.
    auto finished = [&](pugi::xml_node element) {
        // An element counts as finished when its start tag, re-scanned from source_, ends at or
        // before the byte where parsing failed. offset_debug points at the name, one past '<'.
        // E.g. with the fault at 120, a record whose tag ends at 118 stays, while one cut at 125
        // or one that cannot be scanned goes.
        std::ptrdiff_t nameAt = element.offset_debug();
        if (nameAt <= 0 || static_cast<std::size_t>(nameAt) > source_.size())
            return false;
        bool selfClosing = false;
        std::size_t end = startTagEnd(source_, static_cast<std::size_t>(nameAt) - 1, selfClosing);
        return end != std::string::npos && end <= errorOffset;
    };
    pugi::xml_node root = doc_.document_element();
    if (!root)
        return;
    // A root whose own start tag was cut off takes every record with it.
    if (!finished(root)) {
        doc_.remove_child(root);
        return;
    }
    // Collected first and removed afterwards, so the loop never steps from a node that has already
    // been removed.
    std::vector<pugi::xml_node> unfinished;
    for (pugi::xml_node child : root.children())
        if (child.type() == pugi::node_element && !finished(child))
            unfinished.push_back(child);
    for (pugi::xml_node child : unfinished)
        root.remove_child(child);
}

void SyncDocument::recordSpans(pugi::xml_node element)
{
    // An element whose text cannot be located exactly is left out of the map and is rebuilt when
    // written. The span starts at the white space before '<', so the CR LF and indentation that a
    // rebuilt element gets are copied along with an unchanged one.
    std::ptrdiff_t nameAt = element.offset_debug();
    if (nameAt <= 0 || static_cast<std::size_t>(nameAt) > source_.size() || source_[nameAt - 1] != '<')
        return;
    std::size_t lt = static_cast<std::size_t>(nameAt) - 1;
    std::size_t begin = lt;
    while (begin > 0 && isSpace(source_[begin - 1]))
        --begin;
    bool selfClosing = false;
    std::size_t end = startTagEnd(source_, lt, selfClosing);
    if (end == std::string::npos)
        return;
    if (!selfClosing) {
        // The closing tag is searched for only after the last child's span, so a child of the same
        // name cannot match the parent's close. E.g. for an element "a" whose child "a" ends at
        // byte 80, the search for "</a" starts at 80.
        std::size_t from = end;
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element)
                continue;
            recordSpans(child);
            auto it = unchanged_.find(child.internal_object());
            if (it != unchanged_.end())
                from = std::max(from, it->second.end);
        }
        std::string closing = std::string("</") + element.name();
        std::size_t at = source_.find(closing, from);
        if (at == std::string::npos)
            return;
        std::size_t i = at + closing.size();
        while (i < source_.size() && isSpace(source_[i]))
            ++i;
        if (i >= source_.size() || source_[i] != '>')
            return;
        end = i + 1;
    }
    // Keyed by the node's internal object pointer, which stays the same however many handles to
    // the node are copied.
    unchanged_[element.internal_object()] = Span{begin, end};
}

void SyncDocument::markChanged(pugi::xml_node node)
{
    // Erases the node and every ancestor up to the document: a parent's saved text holds the old
    // child, so everything above a change must be rebuilt, while unchanged siblings keep their
    // spans.
    for (; node; node = node.parent())
        unchanged_.erase(node.internal_object());
}

void SyncDocument::reset()
{
    doc_.reset();
    source_.clear();
    unchanged_.clear();
    // After clearing, the fresh document gets its "twsync" root, so records can be added to it at
    // once.
    ensureSyncRoot();
}

bool SyncDocument::hasRecords() const
{
    pugi::xml_node root = doc_.document_element();
    // Looks for a "file" child of the first element whatever that element is called, unlike
    // findRecord, which requires the root to be "twsync".
    return root && root.child(kRecord);
}

void SyncDocument::ensureSyncRoot()
{
    // A file whose root has another name keeps it; findRecord then matches nothing in it.
    if (!doc_.document_element())
        doc_.append_child(kRoot);
}

pugi::xml_node SyncDocument::findRecord(const std::string& name) const
{
    pugi::xml_node root = doc_.document_element();
    // A root with another name yields no match, so every file under it reads as not yet sent.
    // Among duplicate names the first record wins.
    if (!root || std::string(root.name()) != kRoot)
        return {};
    for (pugi::xml_node record : root.children(kRecord))
        if (name == record.attribute(kName).value())
            return record;
    return {};
}

void SyncDocument::addFolderRecord(const std::string& name)
{
    ensureSyncRoot();
    pugi::xml_node root = doc_.document_element();
    pugi::xml_node record = root.append_child(kRecord);
    record.append_attribute(kName).set_value(name.c_str());
    // The root is marked because the new record has no span anyway. The rebuilt root writes the
    // new record in full while its older records are still copied from their spans.
    markChanged(root);
}

void SyncDocument::addFileRecord(const std::string& name, std::int64_t stamp)
{
    ensureSyncRoot();
    pugi::xml_node root = doc_.document_element();
    pugi::xml_node record = root.append_child(kRecord);
    record.append_attribute(kName).set_value(name.c_str());
    record.append_attribute(kRemote).set_value(std::to_string(stamp).c_str());
    markChanged(root);
}

void SyncDocument::stampRecord(pugi::xml_node record, std::int64_t stamp)
{
    pugi::xml_attribute remote = record.attribute(kRemote);
    if (!remote)
        remote = record.append_attribute(kRemote);
    remote.set_value(std::to_string(stamp).c_str());
    // Marks the record and its ancestors, so the record is rebuilt with the new value and its
    // siblings are copied.
    markChanged(record);
}

std::int64_t SyncDocument::recordStamp(pugi::xml_node record)
{
    std::string text = record.attribute(kRemote).value();
    std::int64_t value = 0;
    // Digits only, so a sign, a blank or a fraction reads as 0; from_chars also rejects values
    // beyond int64. E.g. "63800000000000" gives that number, while "-5" and " 5" give 0.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

void SyncDocument::printElement(std::string& out, pugi::xml_node element, int depth) const
{
    // An unchanged element is copied with its leading white space and the function returns at
    // once. Its children need no visit because their text lies inside the copied span.
    auto it = unchanged_.find(element.internal_object());
    if (it != unchanged_.end()) {
        out.append(source_, it->second.begin, it->second.end - it->second.begin);
        return;
    }
    // Rebuilt elements start with CR LF and two blanks per level, with the root at depth 0; e.g. a
    // record directly under the root gets CR LF and two blanks.
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += "\r\n";
    out += indent;
    out += '<';
    out += element.name();
    for (pugi::xml_attribute a : element.attributes()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        appendEscaped(out, a.value(), true);
        out += '"';
    }
    // Any child, text included, forces an open and a close tag; only a childless element is
    // written with "/>".
    if (!element.first_child()) {
        out += "/>";
        return;
    }
    out += '>';
    // Text and CDATA are both written as escaped text. Comments, processing instructions and other
    // node kinds are not written.
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element)
            printElement(out, child, depth + 1);
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            appendEscaped(out, child.value(), false);
    }
    out += "\r\n";
    out += indent;
    out += "</";
    out += element.name();
    out += '>';
}

std::string SyncDocument::print() const
{
    std::string out;
    // Only element nodes at document level are written, so a declaration or top-level comment in
    // the read file is not written back.
    for (pugi::xml_node node : doc_.children())
        if (node.type() == pugi::node_element)
            printElement(out, node, 0);
    return out;
}

void SyncDocument::write(const std::string& path) const
{
    // Mode 0644: the owner may read and write, everyone else may only read.
    platform::store::writeFileAtomically(path, print(), 0644);
}

}  // namespace tarnwick::upload
