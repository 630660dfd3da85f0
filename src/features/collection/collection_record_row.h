#pragma once

#include "features/artwork/catalog_image_view_configuration.h"
#include "models/collection/collection_item_record.h"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace tessavane {

class CatalogImageView;
class TzBadge;

// The texts of one record row.
struct CollectionRecordRowTexts {
    std::string cardName;
    // Set name, " · ", collector number.
    std::string setLine;
    // "Owned ×N" with the stack total when the record is a stack.
    std::string ownedText;
    // Condition name, " · ", the foil text.
    std::string conditionLine;
    // The asking price of a copy for sale, in its purchase currency or US dollars.
    std::optional<std::string> priceText;
    // Name, set, the number read as "4 of 102", owned text, condition and foil, without empty parts.
    std::string voiceOverLabel;

    static CollectionRecordRowTexts make(const CollectionItemRecord& record);
};

// The picture's configuration: the card's large path, its small one as sibling, 44 × 62 in fill mode.
CatalogImageViewConfiguration collectionRecordRowImageConfiguration(const CollectionItemRecord& record);

// The one-line view of an owned copy: a small picture, four lines of text, the asking price of a copy for sale and
// the favourite and graded badges. No state or actions of its own; one accessibility element.
class CollectionRecordRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int pictureWidth = 44;
    static constexpr int pictureHeight = 62;

    explicit CollectionRecordRow(const CollectionItemRecord& record, QWidget* parent = nullptr);

    const CollectionRecordRowTexts& texts() const { return m_texts; }
    CatalogImageView* picture() const { return m_picture; }

private:
    CollectionRecordRowTexts m_texts;
    CatalogImageView* m_picture;
};

} // namespace tessavane
