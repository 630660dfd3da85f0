#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tessavane {

// One question the collection page asks before it changes many copies.
struct DesktopCollectionConfirmation {
    QString title;
    // Empty for none.
    QString message;
    QString confirmTitle;
    QString cancelTitle;
    bool destructive = false;
};

// Asks the user to confirm a change of the collection page. The answer comes later, on the main thread; dismissing
// the question by any other means than its confirm button is a refusal.
class DesktopCollectionConfirming {
public:
    virtual ~DesktopCollectionConfirming() = default;

    virtual void confirm(QWidget* page, const DesktopCollectionConfirmation& question,
                         std::function<void(bool confirmed)> answered) = 0;
};

// A window-modal message box over the page's window; Escape cancels.
class MessageBoxDesktopCollectionConfirmation final : public DesktopCollectionConfirming {
public:
    void confirm(QWidget* page, const DesktopCollectionConfirmation& question,
                 std::function<void(bool confirmed)> answered) override;
};

} // namespace tessavane
