#pragma once

#include "models/catalog/card_family.h"
#include "models/recognition/card_ocr_region.h"
#include "models/recognition/ocr_observation.h"
#include "services/recognition/ocr/card_title_extraction.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

struct HPExtraction {
    int value = 0;
    double confidence = 0;
    // The observation holding the number, not a split-off "HP" label.
    OCRObservation observation;

    friend bool operator==(const HPExtraction&, const HPExtraction&) = default;
};

struct ClassificationExtraction {
    CardClass value = CardClass::pokemon;
    double confidence = 0;
    OCRObservation observation;

    friend bool operator==(const ClassificationExtraction&, const ClassificationExtraction&) = default;
};

struct StageExtraction {
    // "Basic", "Stage 1" or "Stage 2".
    std::string stage;
    double confidence = 0;

    friend bool operator==(const StageExtraction&, const StageExtraction&) = default;
};

struct CollectorExtraction {
    std::string number;
    std::string total;
    // 0 to 1; 0 for a number the position gate rejected.
    double confidence = 0;

    friend bool operator==(const CollectorExtraction&, const CollectorExtraction&) = default;
};

// One fact each from a card's observations, given in reading order; none when the fact is not found.
namespace CardHeaderFacts {

// Hit points from the top of the card, right-most first on a line; an "HP" read apart from its number is joined to
// the number beside it.
std::optional<HPExtraction> extractHP(const std::vector<OCRObservation>& observations,
                                      const CardOCRRegionLayout& layout);
// The card class named in the header. On the right side only specific classes count: a bare Trainer, Energy or
// Pokémon there is more likely a set mark or a symbol's caption.
std::optional<ClassificationExtraction> extractClassification(const std::vector<OCRObservation>& observations,
                                                              const CardOCRRegionLayout& layout);
// The topmost header line that reads as a stage and names no class.
std::optional<StageExtraction> extractStage(const std::vector<OCRObservation>& observations,
                                            const CardOCRRegionLayout& layout);
// The first of the first ten lines that reads as a name (single words only for a Pokémon), confidence 0.45.
std::optional<NameExtraction> extractNameFallback(const std::vector<std::string>& lines, CardFamily family);
// The name in plain text. A card prints its name in the header before its hit points, so the lines before the first
// one holding hit points are read as the header band's title is, names of several words allowed ("Mr. Mime", "Teal
// Mask Ogerpon"); the rest of the text only by the fallback. Confidence 0.45.
std::optional<NameExtraction> extractTextTitle(const std::vector<std::string>& lines, CardFamily family);
// The number and total of the position gate's choice, its confidence weighted by the position score.
std::optional<CollectorExtraction> extractCollector(const std::vector<OCRObservation>& observations,
                                                    const CardOCRRegionLayout& layout);

} // namespace CardHeaderFacts

} // namespace tessavane
