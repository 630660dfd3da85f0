#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tessavane {

// One question a page asks before it changes or removes something.
struct UserConfirmation {
    QString title;
    // Empty for none.
    QString message;
    QString confirmTitle;
    QString cancelTitle;
    bool destructive = false;
};

// One question with several answers besides cancelling, each a button.
struct UserChoice {
    struct Option {
        QString title;
        bool destructive = false;
    };

    QString title;
    // Empty for none.
    QString message;
    std::vector<Option> options;
    QString cancelTitle;
};

// How a page asks the user to confirm; tests answer with a fake. The answer comes later, on the main thread, once;
// closing the question by any other means than its confirm button is a refusal.
class UserConfirming {
public:
    virtual ~UserConfirming() = default;

    virtual void ask(QWidget* page, const UserConfirmation& question, std::function<void(bool confirmed)> answered) = 0;
    // `answered` gets the index of the option chosen, none when the question was cancelled. Refuses unless a
    // subclass asks.
    virtual void choose(QWidget* page, const UserChoice& question,
                        std::function<void(std::optional<std::size_t> option)> answered);
};

// A window-modal message box over the page's window; Escape cancels.
class MessageBoxUserConfirming final : public UserConfirming {
public:
    void ask(QWidget* page, const UserConfirmation& question, std::function<void(bool confirmed)> answered) override;
    void choose(QWidget* page, const UserChoice& question,
                std::function<void(std::optional<std::size_t> option)> answered) override;
};

} // namespace tessavane
