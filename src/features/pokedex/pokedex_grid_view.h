#pragma once

#include <QListView>

#include <optional>

namespace tessavane {

// A model/view grid that does not scroll by itself: as many columns of `minimumColumnWidth` to
// `maximumColumnWidth` as fit (one full-width column without a minimum), cells of one height, and the whole grid as
// tall as its rows so the page around it scrolls. A click or Return on a cell emits `opened`.
class PokedexGridView : public QListView {
    Q_OBJECT

public:
    struct Options {
        std::optional<int> minimumColumnWidth;
        std::optional<int> maximumColumnWidth;
        int spacing = 12;
        int cellHeight = 108;
    };

    explicit PokedexGridView(Options options, QWidget* parent = nullptr);

    int columnCount(int width) const;
    int columnWidth(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setModel(QAbstractItemModel* model) override;

signals:
    void opened(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();

    Options m_options;
};

} // namespace tessavane
