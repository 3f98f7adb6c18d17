#include "tarnwick/config/Logger.h"

#include "platform/io/LockedFile.h"
#include "platform/text/Utf.h"

#include <fmt/format.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace tarnwick::config {

namespace {

// The level as the log shows it: the name padded to six characters.
class LevelFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override
    {
        const char* text = "Info  ";
        switch (msg.level) {
        case spdlog::level::err:
        case spdlog::level::critical: text = "Error "; break;
        case spdlog::level::warn: text = "Warn  "; break;
        case spdlog::level::debug: text = "Debug "; break;
        case spdlog::level::trace: text = "Trace "; break;
        default: break;
        }
        dest.append(text, text + 6);
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelFlag>(); }
};

// Appends each formatted entry with one write(2) on a descriptor opened O_APPEND and locked
// with flock, so the file is complete after every entry.
class LockedFileSink : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
public:
    explicit LockedFileSink(const std::string& path) : file_(openLocked(path)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t buf;
        formatter_->format(msg, buf);
        const char* p = buf.data();
        size_t left = buf.size();
        while (left > 0) {
            ssize_t n = ::write(file_.fd(), p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return;  // a log that cannot be written must not take the program down
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    void flush_() override {}

private:
    static platform::io::LockedFile openLocked(const std::string& path)
    {
        try {
            return platform::io::LockedFile(path, O_WRONLY | O_APPEND, 0600);
        } catch (const platform::io::FileLockError& e) {
            if (e.heldElsewhere())
                throw std::runtime_error("log file " + path + " is in use by another copy of the program");
            throw std::runtime_error(std::string("cannot ") + e.step() + " log file " + path + ": " +
                                     std::strerror(e.code().value()));
        }
    }

    platform::io::LockedFile file_;
};

// The entry's text as one line of valid UTF-8: a line break or any other control character
// (titles, basenames and server replies carry what the user or a server put there) is written
// as "\n", "\r", "\t", "\xHH" (C0 and DEL) or "\uHHHH" (C1), a byte that is no part of valid
// UTF-8 as "\xHH". Other text, backslashes included, stays as it is.
std::string oneLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        std::optional<char32_t> cp = platform::text::decodeUtf8(text, i);
        if (!cp)
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[start]));
        else if (*cp == '\n')
            out += "\\n";
        else if (*cp == '\r')
            out += "\\r";
        else if (*cp == '\t')
            out += "\\t";
        else if (*cp < 0x20 || *cp == 0x7F)
            out += fmt::format("\\x{:02X}", static_cast<unsigned>(*cp));
        else if (*cp >= 0x80 && *cp <= 0x9F)
            out += fmt::format("\\u{:04X}", static_cast<unsigned>(*cp));
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

// Printable ASCII only, as most entries are: nothing to escape.
bool isPrintableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b < 0x7F;
    });
}

// Hands every sink the entry as one line (oneLine), so that the log file, and whatever else
// listens, gets one line per event.
class OneLineLogger : public spdlog::logger {
public:
    using spdlog::logger::logger;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        std::string_view payload(msg.payload.data(), msg.payload.size());
        if (isPrintableAscii(payload)) {
            spdlog::logger::sink_it_(msg);
            return;
        }
        std::string line = oneLine(payload);
        spdlog::details::log_msg copy = msg;
        copy.payload = spdlog::string_view_t(line.data(), line.size());
        spdlog::logger::sink_it_(copy);
    }
};

std::shared_ptr<spdlog::logger>& instance()
{
    static std::shared_ptr<spdlog::logger> log = [] {
        auto l = std::make_shared<OneLineLogger>("Tarnwick");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return log;
}

}  // namespace

spdlog::logger& logger() { return *instance(); }

void openLog(const std::string& path)
{
    auto sink = std::make_shared<LockedFileSink>(path);
    auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local, "\r\n");
    formatter->add_flag<LevelFlag>('*');
    formatter->set_pattern("%Y-%m-%d %H:%M:%S,%e %* %n - %v");
    sink->set_formatter(std::move(formatter));
    auto& log = instance();
    log->sinks().clear();
    log->sinks().push_back(sink);
    log->set_level(spdlog::level::info);
    log->flush_on(spdlog::level::trace);
}

void closeLog() { instance()->sinks().clear(); }

}  // namespace tarnwick::config
