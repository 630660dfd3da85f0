#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/energy_footer_metadata.h"
#include "models/recognition/footer_text_shapes.h"
#include "models/recognition/ocr_observation.h"
#include "services/recognition/ocr/energy_footer_tokenizer.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane::EnergyFooterParser {

// A set token and a number token chosen together.
struct FooterPair {
    FooterToken set;
    NumberToken number;
};

// The identity printed on a card's bottom line: set code, language mark, collector number and printed total, with
// a confidence for the whole and one for the number. The catalog mapping fields stay empty. `vocabulary` holds the
// catalog's printed set codes; it may be empty.
EnergyFooterMetadata parse(const std::vector<OCRObservation>& observations, const CardOCRRegionLayout& layout,
                           const std::set<std::string>& vocabulary);

// The best scored set code and number side by side on one line; none when no combination is close enough.
std::optional<FooterPair> bestPair(const std::vector<FooterToken>& setTokens,
                                   const std::vector<NumberToken>& numberTokens, const CardOCRRegionLayout& layout,
                                   const std::set<std::string>& vocabulary);
// The language mark on the anchor's line nearest to it horizontally, normalised.
std::optional<std::string> nearestLanguage(const FooterToken& anchor, const std::vector<FooterToken>& marks);

} // namespace tessavane::EnergyFooterParser
