#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QShortcut;
class QWidget;

namespace tessavane {

// The Return key of the scan review: confirms the match shown, as the confirm button does, while the widget it is
// placed on is visible in the active window. It does nothing while a text field has the focus (the shortcut then
// stands aside so the field gets its Return), while the manual catalog search is focused, or while the review
// actions are disabled. Main thread only.
class ScanConfirmDefaultActionShortcutHost : public QObject {
    Q_OBJECT

public:
    struct Inputs {
        std::function<bool()> searchFocused;
        std::function<bool()> actionsDisabled;
        std::function<void()> action;
    };

    // Lives as a child of `host`.
    ScanConfirmDefaultActionShortcutHost(QWidget* host, Inputs inputs);

    // Return and the keypad's Enter.
    const std::vector<QShortcut*>& shortcuts() const { return m_shortcuts; }
    // Whether a text field of the application has the focus.
    static bool textEntryFocused();

private:
    void fire();
    void followFocus();

    Inputs m_inputs;
    std::vector<QShortcut*> m_shortcuts;
};

} // namespace tessavane
