#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/recognition/catalog_move_name.h"
#include "models/recognition/catalog_set_code_index.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/recognition_candidate_pool.h"
#include "models/recognition/recognition_catalog_row.h"
#include "models/recognition/recognition_match_breakdown.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // The same index, which may be one made by an earlier call while the catalog has not changed since.
    virtual std::shared_ptr<const CatalogSetCodeIndex> currentCatalogSetCodeIndex()
    {
        return std::make_shared<const CatalogSetCodeIndex>(catalogSetCodeIndex());
    }
    // The metadata with its footer resolved against the catalog's sets; unchanged without a footer or when the
    // footer is already mapped.
    virtual ExtractedCardMetadata resolveEnergyFooter(ExtractedCardMetadata metadata) = 0;
    // The same against an index of the sets read before: building the index reads every set, so a scan that
    // resolves several footers reads them once.
    virtual ExtractedCardMetadata resolveEnergyFooter(ExtractedCardMetadata metadata,
                                                      const CatalogSetCodeIndex& index) = 0;
    // How many cards of the set carry the collector number (leading zeros or not), counted up to two.
    virtual std::int64_t setCollectorPrintings(std::string_view setID, std::string_view collectorNumber) = 0;
    // The names of the set's cards carrying the collector number (leading zeros or not), at most two.
    virtual std::vector<std::string> setCollectorNames(std::string_view setID, std::string_view collectorNumber) = 0;
    // The catalog's card names at least `minimumSimilarity` alike the name read (by title similarity), the most
    // alike first, at most `limit`.
    virtual std::vector<std::string> namesNearest(std::string_view name, double minimumSimilarity,
                                                  std::size_t limit) = 0;
    // Every distinct name of the catalog's attacks and abilities, which may be the list an earlier call made while no
    // card has changed since.
    virtual std::shared_ptr<const std::vector<CatalogMoveName>> catalogMoveNames() = 0;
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
    // The cards whose move names share two or more of the words of the moves read, those sharing the most first, at
    // most `limit`.
    virtual std::vector<RecognitionCatalogRow> recognitionRowsSharingMoves(const std::vector<std::string>& moveNames,
                                                                           std::int64_t limit) = 0;
    // The cards of any name bearing the collector number (leading zeros or not) with the printed total, at most
    // `limit`.
    virtual std::vector<RecognitionCatalogRow>
    recognitionRowsNumberedWithTotal(std::string_view collectorNumber, std::string_view total, std::int64_t limit) = 0;
    // The cards whose collector number is `letters` capital letters and then the digits ("SWSH516" for 4 and "516"),
    // at most `limit`; none when `digits` holds anything but digits.
    virtual std::vector<RecognitionCatalogRow>
    recognitionRowsLetteredWithDigits(std::size_t letters, std::string_view digits, std::int64_t limit) = 0;
    // The cards whose attacks and abilities hold every one of the move names word for word, of a name like `name`
    // (matched as the name stages match a name read) and of the hit points when given, at most `limit`; none without a
    // move name to match.
    virtual std::vector<RecognitionCatalogRow> recognitionRowsCarryingMoves(const std::vector<std::string>& moveNames,
                                                                            const std::optional<std::string>& name,
                                                                            std::optional<std::int64_t> hp,
                                                                            std::int64_t limit) = 0;
    // The cards of a name like `name` (matched as the name stages match a name read) printing the hit points, at most
    // `limit`.
    virtual std::vector<RecognitionCatalogRow> recognitionRowsNamedWithHP(const std::string& name, std::int64_t hp,
                                                                          std::int64_t limit) = 0;
    // The cards named so, letter case aside, at most `limit`.
    virtual std::vector<RecognitionCatalogRow> recognitionRowsNamed(std::string_view name, std::int64_t limit) = 0;
    // The candidates of an ordinary card: the staged search narrowed by a confident footer's set and number, or
    // the footer's cards alone when its identity is strong. The metadata's footer is already resolved.
    virtual RecognitionCandidatePool generalRecognitionPool(const ExtractedCardMetadata& metadata,
                                                            std::int64_t limit) = 0;
    // The candidates of an energy card: energy cards of the footer's set and number, of the settled type or of
    // `rankingType` (the type candidate ranking would favour, none once the catalog identity is exact), by number
    // and by name; the staged search's rows when none is found.
    virtual RecognitionCandidatePool energyRecognitionPool(const ExtractedCardMetadata& metadata, std::int64_t limit,
                                                           std::optional<PokemonTypeClassification> rankingType) = 0;
};

} // namespace tessavane
