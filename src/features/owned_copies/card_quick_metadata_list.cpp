/*
 * Builds its rows once, in the constructor, in the order `collectionQuickMetadataRows` gives them,
 * and keeps none of its inputs, so new data needs a new list.
 */
#include "features/owned_copies/card_quick_metadata_list.h"

#include "features/card_details/card_metadata_row.h"
#include "models/collection/collection_quick_metadata.h"

#include <QVBoxLayout>

namespace tessavane {

CardQuickMetadataList::CardQuickMetadataList(const CollectionItemRecord& record,
                                             const std::optional<CatalogCardDetail>& catalog,
                                             const std::optional<std::string>& valuationText, bool compact,
                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardQuickMetadata"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(compact ? 4 : 8);
    // One width for all rows lines the values up in a column; the compact list leaves them 36
    // points more, 148 less 112.
    const double labelWidth = compact ? compactLabelWidth : regularLabelWidth;
    for (const auto& row : collectionQuickMetadataRows(record, catalog, valuationText)) {
        rows->addWidget(new CardMetadataRow(row.titleKey, row.value, labelWidth, this));
    }
}

} // namespace tessavane
