#pragma once

#include "domain/models/recognition/card_ocr_region.h"
#include "domain/models/recognition/ocr_observation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::EnergyFooterParser {

// A point in fractions of the card, origin at the top-left corner.
struct FooterPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const FooterPoint&, const FooterPoint&) = default;
};

// One word of a card's bottom lines with its estimated box on the card (top-down).
struct FooterToken {
    std::string raw;
    // `raw` normalised as catalog set codes are.
    std::string normalized;
    // The whole observation the word comes from.
    OCRObservation observation;
    FooterPoint topDownCenter;
    NormalizedRect topDownBounds;
    double ocrConfidence = 0;
    CardOCRRegionKind region = CardOCRRegionKind::unknown;

    // How surely the token lies in the footer: 1.0 in the collector region, 0.78 in the footer stats, 0.7 below
    // the footer line, else 0.
    double spatialScore(const CardOCRRegionLayout& layout) const;

    friend bool operator==(const FooterToken&, const FooterToken&) = default;
};

// A collector number read from a token, with its printed total when one was read.
struct NumberToken {
    FooterToken token;
    std::string number;
    std::optional<std::string> total;

    friend bool operator==(const NumberToken&, const NumberToken&) = default;
};

// Points at or below this top-down y lie in the footer band: 0.14 above the collector region, never above 0.7.
double footerLine(const CardOCRRegionLayout& layout);

// A number with its total ('047/198'), else a standalone collector number ('TG12').
std::optional<NumberToken> numberToken(const FooterToken& token);
// A set code, language mark and number read as one word ('SVIEN047'), or a code and number ('SVP045').
std::optional<std::vector<std::string>> splitGluedFooter(std::string_view text);
// The words of an observation without surrounding punctuation; a lone glued word is split into its parts, and a
// lone number with its total at the slash.
std::vector<std::string> splitPieces(std::string_view text);
// One token per piece, each box a share of the observation's width in proportion to its length.
std::vector<FooterToken> expand(const OCRObservation& observation, const CardOCRRegionLayout& layout);
// The tokens of the footer lines, in observation order: prose keeps only its numbers with totals, copyright text is
// dropped, and language marks are kept only on request and only from short lines.
std::vector<FooterToken> footerTokens(const std::vector<OCRObservation>& observations,
                                      const CardOCRRegionLayout& layout, bool includeLanguage);
// Joins set codes read as single letters ('S' 'V' 'I') into one token; the result is in reading order.
std::vector<FooterToken> coalesceSplitSetCodes(std::vector<FooterToken> tokens);
// Joins a number and its total read as two tokens ('047' '198'); the result is ordered left to right.
std::vector<NumberToken> rejoinSplitTotals(std::vector<NumberToken> numberTokens);

} // namespace tessavane::EnergyFooterParser
