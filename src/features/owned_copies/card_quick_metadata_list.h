#pragma once

#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_record.h"

#include <QWidget>

#include <optional>
#include <string>

namespace tessavane {

// An owned copy's quick facts as label and value rows (`collectionQuickMetadataRows`), 4 points apart with a
// 112-point label column when compact, else 8 and 148. Shows what it is given; rebuilt by its caller on change.
class CardQuickMetadataList : public QWidget {
    Q_OBJECT

public:
    static constexpr double compactLabelWidth = 112;
    static constexpr double regularLabelWidth = 148;

    CardQuickMetadataList(const CollectionItemRecord& record, const std::optional<CatalogCardDetail>& catalog,
                          const std::optional<std::string>& valuationText, bool compact, QWidget* parent = nullptr);
};

} // namespace tessavane
