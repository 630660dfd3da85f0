#pragma once

#include "features/artwork/catalog_image_loading.h"
#include "features/card_details/catalog_navigation.h"
#include "models/card_details/card_details_snapshot.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace tessavane {

// The top of the card page: the card's name, a band of its energy types ("cardDetails.type") beside its release
// artwork, and the "HP · rarity · #number" line ("cardDetails.metadata") when it has parts.
class CardDetailsIdentityHeader : public QWidget {
    Q_OBJECT

public:
    // `regularWidth` picks the larger type symbols.
    CardDetailsIdentityHeader(const CardDetailsSnapshot& snapshot, CatalogNavigationClient navigation,
                              bool regularWidth = true, QWidget* parent = nullptr,
                              std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // Null when the line has no parts.
    QLabel* metadataLabel() const { return m_metadata; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_metadata = nullptr;
    QWidget* m_types = nullptr;
};

} // namespace tessavane
