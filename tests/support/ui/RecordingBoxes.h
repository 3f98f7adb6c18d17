// A fake for the modal message boxes: installed for its lifetime, it records every request
// and answers with `answer`.
#pragma once

#include "platform/toolkit/MessageBox.h"

#include <vector>

namespace tarnwick::test {

class RecordingBoxes : public platform::toolkit::MessageBoxHandler {
public:
    RecordingBoxes() { previous_ = platform::toolkit::setMessageBoxHandler(this); }
    ~RecordingBoxes() override { platform::toolkit::setMessageBoxHandler(previous_); }
    RecordingBoxes(const RecordingBoxes&) = delete;
    RecordingBoxes& operator=(const RecordingBoxes&) = delete;

    int open(const platform::toolkit::MessageBoxRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }

    std::vector<platform::toolkit::MessageBoxRequest> requests;
    int answer = platform::toolkit::ButtonOk;

private:
    platform::toolkit::MessageBoxHandler* previous_ = nullptr;
};

}  // namespace tarnwick::test
