#pragma once

#include "models/collection/collection_card_category_filter.h"

#include <QWidget>

#include <string_view>

class QAbstractButton;

namespace tessavane {

// The spoken label key of a card category.
std::string_view collectionCardCategoryAccessibilityKey(CollectionCardCategoryFilter category);

// Chooses the card-category filter of a collection query: one option per category, all four in order. It only
// reports the user's choice; what a change does is the caller's.
class CollectionCardCategoryPicker : public QWidget {
    Q_OBJECT

public:
    explicit CollectionCardCategoryPicker(CollectionCardCategoryFilter selection, QWidget* parent = nullptr);

    CollectionCardCategoryFilter selection() const { return m_selection; }
    // Shows a selection made elsewhere; emits nothing.
    void setSelection(CollectionCardCategoryFilter selection);
    QAbstractButton* option(CollectionCardCategoryFilter category) const;

signals:
    // The user chose a different category.
    void selectionChosen(tessavane::CollectionCardCategoryFilter category);

private:
    void showSelection();

    CollectionCardCategoryFilter m_selection;
};

} // namespace tessavane
