#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tessavane {

// An alert with a title, a cancel button and one destructive button, and no message.
struct DestructiveConfirmation {
    QString title;
    QString cancelTitle;
    QString destructiveTitle;
};

// How a page asks the user to confirm a destructive action; tests answer with a fake. Main thread only.
class DestructiveConfirming {
public:
    virtual ~DestructiveConfirming() = default;

    // Shows `confirmation` over `parent` and returns at once; `answer` runs once, true for the destructive button,
    // false for cancel or any other close.
    virtual void ask(QWidget* parent, const DestructiveConfirmation& confirmation,
                     std::function<void(bool confirmed)> answer) = 0;
};

// A window-modal message box.
class MessageBoxDestructiveConfirming final : public DestructiveConfirming {
public:
    void ask(QWidget* parent, const DestructiveConfirmation& confirmation,
             std::function<void(bool confirmed)> answer) override;
};

} // namespace tessavane
