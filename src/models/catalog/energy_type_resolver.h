#pragma once

#include "models/catalog/detected_type_classification.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/recognition/card_type_symbol_evidence.h"
#include "models/recognition/energy_footer_metadata.h"
#include "models/recognition/energy_type_evidence.h"
#include "models/recognition/recognition_catalog_row.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// Decides an energy card's type from, in this order of authority, the exact catalog row, the catalog rows its
// footer identity points to, and its visual symbols. Pure.
struct EnergyTypeResolver {
    // The energy type an energy card's name denotes ("Basic Fire Energy" is fire, "Double Colorless Energy" normal).
    static std::optional<PokemonTypeClassification> typeFromEnergyCardName(std::string_view name);
    // None for a row that is not an energy card; else its first catalog type, else the type its name denotes.
    static std::optional<PokemonTypeClassification> catalogEnergyType(const RecognitionCatalogRow& row);
    // The footer's set and collector number were mapped surely enough to pin the printing.
    static bool hasStrongFooterIdentity(const std::optional<EnergyFooterMetadata>& footer);
    // A detected header-row symbol sure enough, from a crop good enough, to decide a type.
    static bool isUsableHeaderSymbol(const std::optional<CardTypeSymbolEvidence>& header);
    // The footer pass of a scan: a strong footer identity lets its candidate rows decide, an exact row overrules
    // them, and the disagreement flag is settled. Starts from the empty evidence when there is none.
    static EnergyTypeEvidence resolve(const std::optional<EnergyTypeEvidence>& evidence,
                                      const std::optional<EnergyFooterMetadata>& footer,
                                      const std::vector<RecognitionCatalogRow>& candidates,
                                      const std::optional<RecognitionCatalogRow>& exactCandidate);
    // The exact catalog row's type overrules whatever was resolved before; a row without an energy type changes
    // nothing.
    static EnergyTypeEvidence enforcingExactCandidate(EnergyTypeEvidence evidence, const RecognitionCatalogRow& row);
    // Evidence from the symbols alone: a usable header symbol decides, else a classified title symbol the centre
    // symbol does not contradict.
    static EnergyTypeEvidence fromVisual(const std::optional<CardTypeSymbolEvidence>& header,
                                         const std::optional<EnergyTitleSymbolEvidence>& title,
                                         const std::optional<DetectedTypeClassification>& center);
};

} // namespace tessavane
