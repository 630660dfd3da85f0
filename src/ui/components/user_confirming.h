#pragma once

#include <QString>

#include <functional>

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

// How a page asks the user to confirm; tests answer with a fake. The answer comes later, on the main thread, once;
// closing the question by any other means than its confirm button is a refusal.
class UserConfirming {
public:
    virtual ~UserConfirming() = default;

    virtual void ask(QWidget* page, const UserConfirmation& question, std::function<void(bool confirmed)> answered) = 0;
};

// A window-modal message box over the page's window; Escape cancels.
class MessageBoxUserConfirming final : public UserConfirming {
public:
    void ask(QWidget* page, const UserConfirmation& question, std::function<void(bool confirmed)> answered) override;
};

} // namespace tessavane
