#pragma once

#include "domain/models/recognition/catalog_set_code_index.h"
#include "domain/models/recognition/extracted_card_metadata.h"
#include "domain/models/recognition/recognition_catalog_row.h"
#include "domain/models/recognition/recognition_match_breakdown.h"
#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What card recognition reads from the catalog: the regulation marks and set codes text recognition knows, and the
// catalog cards a scan could be. Every operation throws the database error.
class RecognitionCatalogRepository {
public:
    virtual ~RecognitionCatalogRepository() = default;

    // The catalog's regulation mark codes in code order, empty ones left out.
    virtual std::vector<std::string> regulationMarkCodes() = 0;
    // A fresh index over every catalog set with an identifier, in row order.
    virtual CatalogSetCodeIndex catalogSetCodeIndex() = 0;
    // The metadata with its footer resolved against the catalog's sets; unchanged without a footer or when the
    // footer is already mapped.
    virtual ExtractedCardMetadata resolveEnergyFooter(ExtractedCardMetadata metadata) = 0;
    // The rows of the cards, in the order of the ids; cards not in the catalog are left out.
    virtual std::vector<RecognitionCatalogRow> recognitionRows(const std::vector<CardID>& ids) = 0;
    // How many cards the scanned name and collector number match, for diagnostics.
    virtual RecognitionMatchBreakdown recognitionMatchBreakdown(const ExtractedCardMetadata& metadata) = 0;
    // The rows with other printings named exactly as scanned appended (in the first row's set, else in `setID`),
    // at most `limit` rows.
    virtual std::vector<RecognitionCatalogRow> mergeSameNameSiblings(const ExtractedCardMetadata& metadata,
                                                                     std::vector<RecognitionCatalogRow> rows,
                                                                     const std::optional<std::string>& setID,
                                                                     std::int64_t limit) = 0;
};

} // namespace tessavane
