#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/ocr_observation.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One scored title. The score has no fixed range and may be negative; the confidence is the recognition
// confidence of the observation the name came from.
struct NameCandidate {
    std::string text;
    double score = 0;
    double confidence = 0;

    friend bool operator==(const NameCandidate&, const NameCandidate&) = default;
};

// The chosen card name with its recognition confidence and every scored candidate, best first.
struct NameExtraction {
    std::string text;
    double confidence = 0;
    std::vector<NameCandidate> candidates;

    friend bool operator==(const NameExtraction&, const NameExtraction&) = default;
};

// Picks a card's title out of its header band and scores how sure it is.
namespace CardTitleExtraction {

// The observations in the classification, title or header rectangle, and those near the top (above 0.20) that lie
// in no footer or moves rectangle; input order.
std::vector<OCRObservation> headerBandObservations(const std::vector<OCRObservation>& observations,
                                                   const CardOCRRegionLayout& layout);

// Trainer and energy titles often come in several fragments (Professor's | Research): the fragments of one header
// line are joined before they are judged, and a line just below the class label is favoured.
std::optional<NameExtraction> extractTrainerFamilyTitle(const std::vector<OCRObservation>& observations,
                                                        const std::optional<OCRObservation>& classificationObservation,
                                                        const CardOCRRegionLayout& layout);

// Each header fragment is judged on its own; large single-word names on the hit-points line are favoured.
std::optional<NameExtraction> extractPokemonTitle(const std::vector<OCRObservation>& observations,
                                                  const std::optional<OCRObservation>& hpObservation,
                                                  const CardOCRRegionLayout& layout);

} // namespace CardTitleExtraction

} // namespace tessavane
