/*
 * Turns the filters of a collection query into removable chips. The functions in
 * DesktopFilterChips work on a query alone, and the row widget connects them to the model. A click
 * on a chip sets a reduced query on the model, whose queryChanged signal makes the row rebuild all
 * its chips, and then reloads from the first page. The widget keeps no filter state of its own.
 */
#include "features/collection/desktop_collection_filter_chips.h"

#include "features/collection/collection_card_category_picker.h"
#include "features/collection/collection_filter_chip_button.h"
#include "features/collection/desktop_collection_view_controls.h"
#include "features/collection/desktop_collection_view_model.h"
#include "models/catalog/foil_type.h"
#include "models/catalog/pokemon_type_classification.h"
#include "ui/localization/localized_text.h"

#include <QAbstractButton>
#include <QBoxLayout>

namespace tessavane {

namespace DesktopFilterChips {

bool showsRow(const CollectionQuery& query)
{
    return !query.analyticsOrigin && query.activeFilterCount() >= 1;
}

std::vector<DesktopFilterChip> chips(const CollectionQuery& query)
{
    std::vector<DesktopFilterChip> result;
    // The same test that hides the row, so a query from analytics yields no chips even when
    // favoritesOnly or another filter is set.
    if (!showsRow(query)) {
        return result;
    }
    // For chips with neither an identifier nor an accessible name of their own; the other two
    // kinds fill in the whole struct themselves.
    const auto add = [&](DesktopFilterChipKind kind, std::string_view key) {
        result.push_back({kind, localizedText(key), {}, {}});
    };
    if (query.favoritesOnly) {
        add(DesktopFilterChipKind::favorites, "collection.favorite");
    }
    if (query.gradedOnly) {
        add(DesktopFilterChipKind::graded, "collection.graded");
    }
    if (query.forTradeOnly) {
        add(DesktopFilterChipKind::forTrade, "collection.for_trade");
    }
    if (query.forSaleOnly) {
        add(DesktopFilterChipKind::forSale, "collection.for_sale");
    }
    if (query.foilType) {
        add(DesktopFilterChipKind::foil, foilTitleKey(*query.foilType));
    }
    if (query.pokemonType) {
        // This name is display text already, not a localization key, so it doesn't go through
        // localizedText.
        result.push_back({DesktopFilterChipKind::energyType,
                          QString::fromStdString(pokemonTypeDisplayName(*query.pokemonType)),
                          QStringLiteral("collection.type.filter"),
                          {}});
    }
    // The value "all" means no category filter, which is why removing sets it again instead of
    // resetting an optional.
    if (query.cardCategory != CollectionCardCategoryFilter::all) {
        result.push_back({DesktopFilterChipKind::cardCategory,
                          localizedText(collectionCardCategoryTitleKey(query.cardCategory)),
                          QStringLiteral("collection.category.filter"),
                          localizedText(collectionCardCategoryAccessibilityKey(query.cardCategory))});
    }
    return result;
}

CollectionQuery removing(DesktopFilterChipKind kind, CollectionQuery query)
{
    // Undoes exactly the field that chips tested for this kind. The query is a copy, so the
    // caller's stays as it was: with favorites and graded on, removing graded returns one with
    // favorites still on. A new chip kind needs a branch here as well as in chips.
    switch (kind) {
    case DesktopFilterChipKind::favorites:
        query.favoritesOnly = false;
        break;
    case DesktopFilterChipKind::graded:
        query.gradedOnly = false;
        break;
    case DesktopFilterChipKind::forTrade:
        query.forTradeOnly = false;
        break;
    case DesktopFilterChipKind::forSale:
        query.forSaleOnly = false;
        break;
    case DesktopFilterChipKind::foil:
        query.foilType.reset();
        break;
    case DesktopFilterChipKind::energyType:
        query.pokemonType.reset();
        break;
    case DesktopFilterChipKind::cardCategory:
        query.cardCategory = CollectionCardCategoryFilter::all;
        break;
    }
    return query;
}

} // namespace DesktopFilterChips

DesktopCollectionFilterChipRow::DesktopCollectionFilterChipRow(DesktopCollectionViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_row(new QHBoxLayout(this))
{
    setObjectName("collection.filterChips");
    m_row->setContentsMargins(24, 6, 24, 6);
    m_row->setSpacing(8);
    connect(&model, &DesktopCollectionViewModel::queryChanged, this, &DesktopCollectionFilterChipRow::rebuild);
    rebuild();
}

std::vector<QAbstractButton*> DesktopCollectionFilterChipRow::chipButtons() const
{
    std::vector<QAbstractButton*> buttons;
    // Goes through the layout rather than the child widgets, because chips waiting for deletion
    // are still children. The stretch at the end has no widget and is skipped.
    for (int index = 0; index < m_row->count(); ++index) {
        if (auto* button = qobject_cast<QAbstractButton*>(m_row->itemAt(index)->widget())) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

void DesktopCollectionFilterChipRow::rebuild()
{
    // Chips go later: the chip whose click changed the query is still inside its signal.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, as deleteLater alone would leave the old chip visible until the
            // event loop runs.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller, and deleting the item doesn't delete its
        // widget.
        delete item;
    }
    const CollectionQuery& query = m_model.query();
    const bool shows = DesktopFilterChips::showsRow(query);
    // A row without a parent would show as a window of its own.
    if (parentWidget() || !shows) {
        setVisible(shows);
    }
    for (const DesktopFilterChip& chip : DesktopFilterChips::chips(query)) {
        auto* button = new CollectionFilterChipButton(chip.title, chip.identifier, chip.accessibleName, this);
        // The kind is copied because the chip lives only for one turn of the loop. The query is
        // read at the click, so the removal applies to the model's current filters.
        connect(button, &QAbstractButton::clicked, this, [this, kind = chip.kind] {
            m_model.setQuery(DesktopFilterChips::removing(kind, m_model.query()));
            reloadCollectionFromFirstPage(m_model);
        });
        m_row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Keeps the chips at the leading edge. The loop above takes the stretch out too, so it has to
    // be added on each rebuild.
    m_row->addStretch(1);
}

} // namespace tessavane
