#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace tessavane {

// One line of the shortcut reference: the key combination, shown verbatim, and what it does (a string-table key).
struct DesktopKeyboardShortcutRow {
    QString keys;
    std::string descriptionKey;

    bool operator==(const DesktopKeyboardShortcutRow&) const = default;
};

// A titled group of rows; the title is a string-table key.
struct DesktopKeyboardShortcutGroup {
    std::string titleKey;
    std::vector<DesktopKeyboardShortcutRow> rows;
};

// The read-only reference of the main window's keyboard shortcuts: page switching first, then the collection
// page's commands. It has no state and no actions; the root view shows it as a sheet and dismisses it.
class DesktopKeyboardShortcutsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumSheetWidth = 480;
    static constexpr int minimumSheetHeight = 520;

    explicit DesktopKeyboardShortcutsView(QWidget* parent = nullptr);

    // The two groups in the order shown. Key texts use this platform's names (Ctrl where another platform has
    // Command), so they match the menu bar's shortcuts.
    static const std::vector<DesktopKeyboardShortcutGroup>& groups();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* section(const DesktopKeyboardShortcutGroup& group);
};

} // namespace tessavane
