#pragma once

#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/catalog_card.h"
#include "ui/theme/tessavane_surface.h"

#include <cstdint>
#include <optional>
#include <string>

class QLabel;

namespace tessavane {

class CatalogImageView;

// A compact card row of a scan review: a 48 pt thumbnail, the name in semibold and one detail line
// ("Set · 58 · HP 60 · Rare"), with an optional third line, on an elevated surface. One accessibility element.
class ScanCatalogPickRow : public TessavaneSurface {
    Q_OBJECT

public:
    struct Content {
        std::string name;
        std::string setName;
        std::optional<std::string> collectorNumber;
        std::optional<std::int64_t> hp;
        std::optional<std::string> rarityName;
        CardArtworkRef artwork;
        std::optional<std::string> accessory;
    };

    static constexpr int thumbnailWidth = 48;

    explicit ScanCatalogPickRow(Content content, QWidget* parent = nullptr);

    // A catalog match: thumbnail from the small picture address (else the large one), stored as the large picture
    // with the small one as its sibling.
    static Content contentOf(const CatalogCardSummary& card);
    // The non-empty parts among set name, collector number, "HP n" and rarity, joined by " · ".
    static std::string detailLine(const Content& content);

    CatalogImageView* thumbnail() const { return m_thumbnail; }
    QLabel* detailLabel() const { return m_detail; }

private:
    CatalogImageView* m_thumbnail;
    QLabel* m_detail;
};

} // namespace tessavane
