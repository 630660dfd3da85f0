/*
 * Shows one checkable button per card category and reports the user's choice. m_selection is the
 * truth and the buttons follow it: a click or setSelection() changes the member first, then
 * showSelection() brings the checked states and the accessible description in line. Only a click
 * emits selectionChosen.
 */
#include "features/collection/collection_card_category_picker.h"

#include "ui/localization/localized_text.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tessavane {
namespace {

// The name set on each button in the constructor is the one option() searches for, so both go
// through this function.
QString optionIdentifier(CollectionCardCategoryFilter category)
{
    return QStringLiteral("collection.category.") +
           QString::fromUtf8(toString(category).data(), static_cast<qsizetype>(toString(category).size()));
}

} // namespace

std::string_view collectionCardCategoryAccessibilityKey(CollectionCardCategoryFilter category)
{
    switch (category) {
    case CollectionCardCategoryFilter::all:
        return "collection.card_category_accessibility_all";
    case CollectionCardCategoryFilter::pokemon:
        return "collection.card_category_accessibility_pokemon";
    case CollectionCardCategoryFilter::trainer:
        return "collection.card_category_accessibility_trainer";
    case CollectionCardCategoryFilter::energy:
        return "collection.card_category_accessibility_energy";
    }
    // Reached only by a value outside the enumerators, which is then described as "all".
    return "collection.card_category_accessibility_all";
}

CollectionCardCategoryPicker::CollectionCardCategoryPicker(CollectionCardCategoryFilter selection, QWidget* parent)
    : QWidget(parent)
    , m_selection(selection)
{
    setObjectName(QStringLiteral("collection.category"));
    setAccessibleName(localizedText("collection.card_category"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(localizedText("collection.card_category"), this));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const auto category : allCollectionCardCategoryFilters) {
        auto* option = new QToolButton(this);
        option->setObjectName(optionIdentifier(category));
        option->setText(localizedText(collectionCardCategoryTitleKey(category)));
        option->setAccessibleName(localizedText(collectionCardCategoryAccessibilityKey(category)));
        option->setCheckable(true);
        group->addButton(option);
        row->addWidget(option);
        // Listens to clicked rather than toggled, because setChecked() in showSelection() fires
        // toggled but not clicked. Clicking the current option again leaves it checked in the
        // exclusive group and reports nothing.
        connect(option, &QToolButton::clicked, this, [this, category] {
            if (category == m_selection) {
                return;
            }
            m_selection = category;
            showSelection();
            emit selectionChosen(category);
        });
    }
    row->addStretch(1);
    showSelection();
}

// Emits nothing, so an owner can push its state in from a selectionChosen handler without causing
// a loop.
void CollectionCardCategoryPicker::setSelection(CollectionCardCategoryFilter selection)
{
    m_selection = selection;
    showSelection();
}

QAbstractButton* CollectionCardCategoryPicker::option(CollectionCardCategoryFilter category) const
{
    return findChild<QAbstractButton*>(optionIdentifier(category));
}

// The exclusive group refuses to uncheck its checked button. Going from pokemon to energy,
// setChecked(false) on pokemon has no effect by itself; checking energy is what releases it.
void CollectionCardCategoryPicker::showSelection()
{
    for (const auto category : allCollectionCardCategoryFilters) {
        if (auto* button = option(category)) {
            button->setChecked(category == m_selection);
        }
    }
    setAccessibleDescription(localizedText(collectionCardCategoryAccessibilityKey(m_selection)));
}

} // namespace tessavane
