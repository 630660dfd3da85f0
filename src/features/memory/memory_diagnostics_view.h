#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class QVBoxLayout;

namespace tessavane {

class DesktopPageScroll;
class MemoryDiagnosticsSource;
class MemoryDiagnosticsViewModel;

// The developer page "Memory": the memory picture of one snapshot, the release of reclaimable memory and what the
// last release achieved. Refreshes once when first shown; never polls.
class MemoryDiagnosticsView : public QWidget {
    Q_OBJECT

public:
    explicit MemoryDiagnosticsView(std::shared_ptr<MemoryDiagnosticsSource> source, QWidget* parent = nullptr);

    MemoryDiagnosticsViewModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();

    MemoryDiagnosticsViewModel* m_model;
    DesktopPageScroll* m_scroll;
    bool m_appeared = false;
};

} // namespace tessavane
