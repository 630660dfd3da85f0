#pragma once

#include "features/memory/resource_usage_poll_timer.h"
#include "ui/theme/app_appearance.h"

#include <QAbstractButton>
#include <QColor>

#include <memory>

namespace tessavane {

class DesktopResourceUsageModel;
class DesktopResourceUsageRefreshCycle;

// Automation identifiers of the resource usage chip and its popover.
namespace DesktopResourceUsageIDs {
inline constexpr char control[] = "desktop.resource_usage";
inline constexpr char popover[] = "desktop.resource_usage.popover";
inline constexpr char memoryRow[] = "desktop.resource_usage.memory";
inline constexpr char memoryValue[] = "desktop.resource_usage.memory.value";
inline constexpr char workspaceRow[] = "desktop.resource_usage.workspace";
inline constexpr char workspaceValue[] = "desktop.resource_usage.workspace.value";
inline constexpr char workspaceProgress[] = "desktop.resource_usage.workspace.progress";
inline constexpr char lastUpdated[] = "desktop.resource_usage.last_updated";
inline constexpr char refresh[] = "desktop.resource_usage.refresh";
} // namespace DesktopResourceUsageIDs

// The memory chip of the sidebar footer: a 28 × 28 pt button whose click opens or closes a popover with the memory
// footprint, the workspace's disk usage, when they were last refreshed and a Refresh button. The figures are
// refreshed only while the popover is open. The chip itself shows no figure.
class DesktopResourceUsageControl : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int chipSize = 28;
    static constexpr qreal cornerRadius = 6;

    // Measures the storage root with the system's footprint reader, walk and timer.
    explicit DesktopResourceUsageControl(QWidget* parent = nullptr);
    DesktopResourceUsageControl(std::unique_ptr<DesktopResourceUsageModel> model,
                                std::unique_ptr<ResourceUsagePollTimer> timer, QWidget* parent = nullptr);
    ~DesktopResourceUsageControl() override;

    bool isPresented() const { return m_isPresented; }
    bool isHovered() const { return m_isHovered; }
    DesktopResourceUsageModel& model() { return *m_model; }
    // The popover's content window, shown while presented.
    QWidget* popover() const;

    // selectedSurface while presented; hoverSurface under the pointer in the dark scheme only; else clear.
    static QColor iconBackground(bool presented, bool hovered, ColorScheme scheme);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setPresented(bool presented);
    void placePopover();

    std::unique_ptr<DesktopResourceUsageModel> m_model;
    std::unique_ptr<DesktopResourceUsageRefreshCycle> m_cycle;
    class Popover;
    Popover* m_popover = nullptr;
    bool m_isPresented = false;
    bool m_isHovered = false;
};

} // namespace tessavane
