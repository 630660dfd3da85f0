#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/ocr_observation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What the footer-stats line of a card reads.
struct FooterStatsExtraction {
    // Everything printed after the word up to the first slash, so it may hold the resistance text as well.
    std::optional<std::string> weakness;
    std::optional<std::string> resistance;
    std::optional<int> retreatCost;

    friend bool operator==(const FooterStatsExtraction&, const FooterStatsExtraction&) = default;
};

// Reads the free-text facts of a card: footer stats, regulation mark, illustrator and edition. English card words
// only; nothing fails, a fact that is not found is none.
struct CardTextFieldsParser {
    // From the footer-stats region's texts (every confidence) joined with spaces. "Weakness" and "Resistance" are
    // found only with a lower-case rest; the retreat cost in any case, with or without "cost" and a colon.
    static FooterStatsExtraction extractFooterStats(const std::vector<OCRObservation>& observations,
                                                    const CardOCRRegionLayout& layout);
    // The first letter-and-number token of the collector region's text that is one of the known codes, upper-cased
    // by the caller; without known codes, the first token that is a single letter from D to I. Without collector
    // text, of the footer's lines among the last 120 characters of `text`: a number line or the mark read alone.
    static std::optional<std::string> regulationMark(std::string_view text,
                                                     const std::vector<OCRObservation>& observations,
                                                     const CardOCRRegionLayout& layout,
                                                     const std::vector<std::string>& regulationCodes);
    // The first credit found in the collector region's observations one by one, else in `fallbackText`, else a line
    // of any region that is a credit with its first letters cut off.
    static std::optional<std::string> extractIllustrator(const std::vector<OCRObservation>& observations,
                                                         const CardOCRRegionLayout& layout,
                                                         std::string_view fallbackText);
    // The name after "Illus", "Illus." or "Illustrator" (colon optional), case-sensitive: ASCII letters, spaces,
    // points, apostrophes and hyphens, so words following the name on its line are taken with it.
    static std::optional<std::string> illustrator(std::string_view text);
    // The name of a credit line whose "Illus" lost its first letters at the card's edge or under blur ("us. Ravi
    // Nair", "lus. Ken Sugimori"); none unless the whole line is such a credit.
    static std::optional<std::string> illustratorCutShort(std::string_view line);
    // "first_edition" when the text speaks of a first edition, in any case.
    static std::optional<std::string> editionHint(std::string_view text);
};

} // namespace tessavane
