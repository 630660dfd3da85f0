#pragma once

#include <QScrollArea>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;

namespace tessavane {

// A strip of items that scrolls sideways without scroll bars. Each item is as wide as `itemWidth` says for the
// strip's visible width (its own width when no rule is given). With an identifier that is not empty the strip
// carries it as its automation identifier. Qt builds every item at once: `lazy` is kept for callers that ask for
// it and changes nothing here, since the strips of the home page hold a handful of items.
class HomeHorizontalCarousel : public QScrollArea {
    Q_OBJECT

public:
    using ItemWidth = std::function<double(double visibleWidth)>;

    HomeHorizontalCarousel(Qt::Alignment alignment, double spacing, bool lazy,
                           std::optional<std::string> accessibilityIdentifier, std::vector<QWidget*> content,
                           ItemWidth itemWidth = nullptr, QWidget* parent = nullptr);

    const std::vector<QWidget*>& items() const { return m_items; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sizeItems();

    ItemWidth m_itemWidth;
    std::vector<QWidget*> m_items;
    QHBoxLayout* m_row;
};

} // namespace tessavane
