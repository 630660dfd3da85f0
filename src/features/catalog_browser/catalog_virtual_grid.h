#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace tessavane {

// Cells of one height in as many columns as fit, made only while they lie in the visible part of the enclosing
// scroll area and destroyed once scrolled away, so a long list builds, and loads artwork for, what is seen.
class CatalogVirtualGrid : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // None lays one full-width column (a list).
        std::optional<int> minimumColumnWidth;
        // Cells stop growing here and the row keeps its leading alignment.
        std::optional<int> maximumColumnWidth;
        int columnSpacing = 12;
        int rowSpacing = 12;
        int horizontalPadding = 0;
        // A cell's height at its width.
        std::function<int(int cellWidth)> cellHeight;
        // The columns at the grid's width, in place of as many of the minimum width as fit.
        std::function<int(int width)> columnRule;
    };
    using CellFactory = std::function<QWidget*(int index)>;

    explicit CatalogVirtualGrid(Options options, QWidget* parent = nullptr);

    // Replaces every cell.
    void setCells(int count, CellFactory factory);
    int count() const { return m_count; }

    int columnCount() const;
    int columnWidth() const;
    QRect cellFrame(int index) const;
    // The cell at an index while it is made, else none.
    QWidget* cellAt(int index) const;
    std::vector<int> madeIndices() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnCount(int width) const;
    int columnWidth(int width) const;
    int cellHeight(int width) const;
    void followScrollArea();
    QRect visibleArea() const;
    void realize();

    Options m_options;
    int m_count = 0;
    CellFactory m_factory;
    std::map<int, QPointer<QWidget>> m_cells;
    QPointer<QAbstractScrollArea> m_scrollArea;
};

} // namespace tessavane
