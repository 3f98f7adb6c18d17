// Records what the program writes to its log while the object lives, as "<level> <text>"
// lines ("error parse ... catch ...", "info uploaded ...").
#pragma once

#include "tarnwick/config/Logger.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::test {

class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10000))
    {
        // "%l %v" gives the level name, a space and the message, e.g. "info uploaded ...".
        sink_->set_pattern("%l %v");
        // From here on every message of the program's logger also reaches this ring buffer; only
        // the last 10000 are kept.
        config::logger().sinks().push_back(sink_);
    }
    ~LogCapture()
    {
        auto& sinks = config::logger().sinks();
        // Takes out only this capture's sink; the logger's other sinks stay as they are.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        // The formatted lines end with the formatter's line ending, stripped here so that tests
        // compare bare text.
        auto lines = sink_->last_formatted();
        for (auto& l : lines)
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                l.pop_back();
        return lines;
    }
    bool contains(const std::string& text) const
    {
        // Substring match on any line; each call copies the buffer afresh.
        for (const auto& l : lines())
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace tarnwick::test
