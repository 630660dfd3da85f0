#pragma once

#include "models/catalog/pokemon_type_classification.h"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace tessavane {

// The count lines of a type tile: the owned copies alone when they equal the distinct cards, else the distinct
// cards first and the copies below.
struct CollectionTypeTileTexts {
    std::string name;
    std::string primaryCount;
    std::optional<std::string> secondaryCount;

    static CollectionTypeTileTexts make(const CollectionTypeCount& item);
};

// One energy type of the types popover: its symbol, name and how many cards and copies of it the user owns, on a
// bordered surface. Takes keyboard focus; clicks are the popover's.
class CollectionTypeTile : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal symbolSize = 56;
    static constexpr int minimumStackHeight = 132;
    static constexpr qreal cornerRadius = 12;

    explicit CollectionTypeTile(const CollectionTypeCount& item, QWidget* parent = nullptr);

    const CollectionTypeCount& item() const { return m_item; }
    const CollectionTypeTileTexts& texts() const { return m_texts; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitName();

    CollectionTypeCount m_item;
    CollectionTypeTileTexts m_texts;
    QLabel* m_name;
};

} // namespace tessavane
