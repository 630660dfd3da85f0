#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/ocr_observation.h"

#include <memory>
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

// A footer line is tens of characters: a longer observation is read only to the end of its first words (and
// characters), and a parse reads only the first tokens of its lines, so that no input costs more than that.
inline constexpr std::size_t footerMaxWordsPerLine = 32;
inline constexpr std::size_t footerMaxScalarsPerLine = 512;
inline constexpr std::size_t footerMaxTokens = 256;

// One word of a card's bottom lines with its estimated box on the card (top-down).
struct FooterToken {
    std::string raw;
    // `raw` normalised as catalog set codes are.
    std::string normalized;
    // The line the word comes from, shared by all its words (its text cut to the words a footer line is read to).
    std::shared_ptr<const OCRObservation> observation;
    FooterPoint topDownCenter;
    NormalizedRect topDownBounds;
    double ocrConfidence = 0;
    CardOCRRegionKind region = CardOCRRegionKind::unknown;

    // How surely the token lies in the footer: 1.0 in the collector region, 0.78 in the footer stats, 0.7 below
    // the footer line, else 0.
    double spatialScore(const CardOCRRegionLayout& layout) const;

    // Lines compare by what they hold, not by where they are kept.
    friend bool operator==(const FooterToken& a, const FooterToken& b);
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
// The observation's text up to the end of its `footerMaxWordsPerLine`-th word, and at most
// `footerMaxScalarsPerLine` scalars; text that is not UTF-8 is kept whole (it never splits into words).
std::string footerLineText(const std::string& text);
// The text with each word that is a number and its total, a blurred '0' in it read as '@' ("@01/025"), read with the
// zero; a word holding anything but digits, '@' and one slash is left as it is.
std::string withBlurredZerosRead(std::string_view text);
// One token per piece of the line's text (`footerLineText`, `withBlurredZerosRead`), each box a share of the
// observation's width in proportion to its length; at least one token.
std::vector<FooterToken> expand(const OCRObservation& observation, const CardOCRRegionLayout& layout);
// The tokens of the footer lines, in observation order, at most `footerMaxTokens`: prose keeps only its numbers with
// totals, copyright text is dropped, and language marks are kept only on request and only from short lines.
std::vector<FooterToken> footerTokens(const std::vector<OCRObservation>& observations,
                                      const CardOCRRegionLayout& layout, bool includeLanguage);
// Joins set codes read as single letters ('S' 'V' 'I') into one token; the result is in reading order.
std::vector<FooterToken> coalesceSplitSetCodes(std::vector<FooterToken> tokens);
// Joins a number and its total read as two tokens ('047' '198'); the result is ordered left to right.
std::vector<NumberToken> rejoinSplitTotals(std::vector<NumberToken> numberTokens);

} // namespace tessavane::EnergyFooterParser
