#pragma once

class QWidget;

namespace tessavane {

// Asks the user to confirm replacing the collection with a backup. Main thread; modal.
class DesktopRestoreConfirming {
public:
    virtual ~DesktopRestoreConfirming() = default;

    // True only when the user confirms.
    virtual bool confirmRestore() = 0;
};

// A warning message box: "Restore backup" takes Return, "Cancel" takes Escape.
class MessageBoxDesktopRestoreConfirmation : public DesktopRestoreConfirming {
public:
    explicit MessageBoxDesktopRestoreConfirmation(QWidget* parent = nullptr);

    bool confirmRestore() override;

private:
    QWidget* m_parent;
};

} // namespace tessavane
