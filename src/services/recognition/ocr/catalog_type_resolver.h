#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/card_type_symbol_evidence.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/recognition_catalog_row.h"

#include <optional>
#include <vector>

namespace tessavane {

// A type a scan offers candidate ranking, with how sure it is.
struct CatalogTypeHint {
    PokemonTypeClassification type = PokemonTypeClassification::normal;
    double confidence = 0;

    friend bool operator==(const CatalogTypeHint&, const CatalogTypeHint&) = default;
};

// Settles a scan's type once catalog candidates exist: the exact catalog identity when the printing is known, else the
// header-row symbol. Pure.
struct CatalogTypeResolver {
    // A top candidate this far ahead of the second is alone in its pool.
    static constexpr double uniquePoolMargin = 0.12;

    // The only candidate row of a strong footer identity, else the row of the top ranked candidate when that is an
    // exact identity.
    static std::optional<RecognitionCatalogRow> exactRow(const std::vector<RecognitionCatalogRow>& rows,
                                                         const std::vector<CardRecognitionCandidate>& ranked,
                                                         const ExtractedCardMetadata& metadata);
    static bool isExactIdentity(const CardRecognitionCandidate& candidate, const ExtractedCardMetadata& metadata,
                                bool uniquePool);
    // The catalog already settled the type, or the footer alone names the printing.
    static bool hasExactCatalogIdentity(const ExtractedCardMetadata& metadata);
    // How sure the type a basic energy's name read names is, for the ranking.
    static constexpr double namedEnergyTypeConfidence = 0.9;

    // None once the identity is exact; else a confident header symbol of an energy card that its name read does not
    // contradict, else the type that name names, else a confident detection.
    static std::optional<CatalogTypeHint> rankingType(const ExtractedCardMetadata& metadata);
    // An energy row's energy type; any other row's first catalog type.
    static std::optional<PokemonTypeClassification> catalogType(const RecognitionCatalogRow& row);
    // Whether the header-row symbol must be read because the candidates do not settle the card.
    static bool shouldInvokeHeaderFallback(const std::vector<RecognitionCatalogRow>& rows,
                                           const std::vector<CardRecognitionCandidate>& ranked,
                                           const ExtractedCardMetadata& metadata,
                                           const std::optional<RecognitionCatalogRow>& exactRow);
    // The row's type becomes the scan's, visual evidence set aside; an energy row also imposes its energy type.
    static ExtractedCardMetadata applyingExactIdentity(ExtractedCardMetadata metadata,
                                                       const RecognitionCatalogRow& row);
    // Records the fallback's run and takes the header symbol when usable; the earlier detected type is dropped.
    static ExtractedCardMetadata applyingHeaderFallback(ExtractedCardMetadata metadata,
                                                        const CardTypeSymbolEvidence& header);
    // The type stored with the scan.
    static std::optional<PokemonTypeClassification> productionType(const ExtractedCardMetadata& metadata);
    // The type a card the user creates from the scan starts with.
    static std::optional<PokemonTypeClassification> userCreatedPrefillType(const ExtractedCardMetadata& metadata);
};

} // namespace tessavane
