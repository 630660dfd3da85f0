#pragma once

#include "models/recognition/card_type_symbol_evidence.h"
#include "models/recognition/energy_symbol_inspection.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/ocr_observation.h"
#include "models/recognition/recognized_card_image.h"

#include <optional>

namespace tessavane {

class TypeSymbolRecognitionService;

// The updated metadata of a header-symbol reading and what the reading saw.
struct HeaderSymbolFallbackOutcome {
    ExtractedCardMetadata metadata;
    std::optional<EnergySymbolInspection> inspection;
};

// Reads the type symbol printed in a card's header row when the catalog cannot settle the card's type, and lets
// the catalog type resolver judge whether the reading stands. Never fails; touches nothing but its arguments.
struct HeaderSymbolFallback {
    // Decodes the normalised image (else the text-recognition image), detects and classifies the header symbol,
    // inspects its crop and applies the evidence.
    static HeaderSymbolFallbackOutcome apply(const ExtractedCardMetadata& metadata, const RecognizedCardImage& images,
                                             const OCRCardResult& ocr, const TypeSymbolRecognitionService& classifier);
    // The evidence applied to the metadata, with the inspection of the header crop when one was made.
    static HeaderSymbolFallbackOutcome judge(const ExtractedCardMetadata& metadata,
                                             const CardTypeSymbolEvidence& evidence,
                                             std::optional<TypeSymbolInspectionFrame> headerFrame);
    // Neither image decodes: the fallback shows as run and unused, and nothing else changes.
    static HeaderSymbolFallbackOutcome withoutImage(const ExtractedCardMetadata& metadata);
    // The family the detector searches for: energy when the title evidence prefers the energy pool.
    static CardFamily detectorFamily(const ExtractedCardMetadata& metadata);
};

} // namespace tessavane
