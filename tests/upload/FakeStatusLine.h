// A status line and progress monitor that record what the uploader shows, with a Cancel
// button a test can press. Like the window's, the cancelled state lasts until the next task.
#pragma once

#include "tarnwick/engine/ProgressMonitor.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tarnwick::test {

class FakeStatusLine : public engine::StatusLine, public engine::ProgressMonitor {
public:
    struct Message {
        std::string text;
        bool warning;  // shown with the warning image
    };

    std::vector<Message> messages;
    std::vector<std::string> tasks;
    std::vector<std::string> images;
    int doneCount = 0;
    bool canceled = false;
    // Runs after each message is recorded (a test may press Cancel there).
    std::function<void(const Message&)> onMessage;

    void setMessage(const std::string& text) override { record({text, false}); }
    void setMessage(const std::string& image, const std::string& text) override
    {
        images.push_back(image);
        record({text, true});
    }
    engine::ProgressMonitor& progressMonitor() override { return *this; }

    void beginTask(const std::string& name, int) override
    {
        tasks.push_back(name);
        canceled = false;
    }
    void setTaskName(const std::string&) override {}
    void subTask(const std::string&) override {}
    void worked(int) override {}
    void done() override { ++doneCount; }
    bool isCanceled() const override { return canceled; }
    void setCanceled(bool value) override { canceled = value; }

    bool shown(const std::string& text) const
    {
        return std::any_of(messages.begin(), messages.end(), [&](const Message& m) { return m.text == text; });
    }
    bool shownAsWarning(const std::string& text) const
    {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const Message& m) { return m.text == text && m.warning; });
    }
    void record(const Message& message)
    {
        messages.push_back(message);
        if (onMessage)
            onMessage(message);
    }

    bool anyContains(const std::string& part) const
    {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const Message& m) { return m.text.find(part) != std::string::npos; });
    }
};

}  // namespace tarnwick::test
