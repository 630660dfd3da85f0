#pragma once

#include "ui/components/user_confirming.h"

#include <functional>
#include <vector>

namespace tessavane::testing {

// Answers every question at once with `answer` and keeps each question asked.
class AnsweringConfirming final : public UserConfirming {
public:
    explicit AnsweringConfirming(bool answer = true)
        : answer(answer)
    {
    }

    void ask(QWidget*, const UserConfirmation& question, std::function<void(bool)> answered) override
    {
        asked.push_back(question);
        answered(answer);
    }

    bool answer;
    std::vector<UserConfirmation> asked;
};

} // namespace tessavane::testing
