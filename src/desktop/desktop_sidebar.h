#pragma once

#include "ui/navigation/desktop_destination.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace tessavane {

class DesktopResourceUsageControl;
class DesktopWorkspace;
class NoticeCenterButton;

// One titled group of sidebar rows.
struct DesktopSidebarSection {
    // A key of the strings table.
    const char* headerKey;
    std::vector<DesktopDestination> destinations;
};

// The five sections of the sidebar; together they hold every destination once, in declaration order.
const std::vector<DesktopSidebarSection>& desktopSidebarSections();

// One sidebar row: the destination's symbol and title, painted with the sidebar row chrome.
class DesktopSidebarRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit DesktopSidebarRow(DesktopDestination destination, QWidget* parent = nullptr);

    DesktopDestination destination() const { return m_destination; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    DesktopDestination m_destination;
    bool m_selected = false;
    bool m_hovered = false;
};

// The sidebar column of the main window: the five sections of rows, whose selection is the workspace's
// destination, and the footer with the memory chip (while the workspace shows memory usage) and the notice bell.
class DesktopSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 190;
    static constexpr int idealColumnWidth = 210;
    static constexpr int maximumColumnWidth = 230;

    explicit DesktopSidebar(DesktopWorkspace* workspace, QWidget* parent = nullptr);

    DesktopSidebarRow* row(DesktopDestination destination) const;
    QWidget* footer() const { return m_footer; }
    NoticeCenterButton* noticeBell() const { return m_bell; }
    // Null while the workspace does not show memory usage.
    DesktopResourceUsageControl* memoryChip() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildList();
    QWidget* buildFooter();
    void select(DesktopDestination destination);
    void followDestination();
    void followMemoryUsage();

    QPointer<DesktopWorkspace> m_workspace;
    std::vector<DesktopSidebarRow*> m_rows;
    QWidget* m_footer = nullptr;
    QHBoxLayout* m_footerRow = nullptr;
    NoticeCenterButton* m_bell = nullptr;
    QPointer<DesktopResourceUsageControl> m_memoryChip;
};

} // namespace tessavane
