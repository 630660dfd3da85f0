#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/ocr_observation.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The attacks and abilities of a card's moves, in reading order.
struct MovesExtraction {
    // At most `CardMovesParser::maximumAttacks`; each carries the confidence of the observation it came from.
    std::vector<ExtractedCardAttack> attacks;
    // At most `CardMovesParser::maximumAbilities`.
    std::vector<ExtractedCardAbility> abilities;

    friend bool operator==(const MovesExtraction&, const MovesExtraction&) = default;
};

// A move name and its damage printed on one line, such as "Thunder Shock 30".
struct InlineDamage {
    std::string name;
    std::string damage;

    friend bool operator==(const InlineDamage&, const InlineDamage&) = default;
};

// Reads the attacks and abilities printed in a card's lower half. English card words only.
struct CardMovesParser {
    static constexpr std::size_t maximumAttacks = 6;
    static constexpr std::size_t maximumAbilities = 3;

    // From the ordered observations: the moves region, plus the move-like lines of the footer-stats region, walked in
    // reading order. A damage value completes the move name pending before it; a move name left without one takes
    // the nearest damage value on the card; an ability line or an inline "name damage" line drops a pending name.
    static MovesExtraction extractMoves(const std::vector<OCRObservation>& observations,
                                        const CardOCRRegionLayout& layout);
    // "name damage" on one line: a name of 3 to 32 characters that could be a move, white space, then 1 to 4 digits
    // with an optional plus sign. The name comes normalised, the damage as printed.
    static std::optional<InlineDamage> inlineDamage(std::string_view text);
    // Whether the text, untrimmed, can be a move name: 4 to 40 characters, more than energy symbols, and none of HP,
    // an illustrator credit, a stage, a collector number, a slash, a damage value or the weakness, resistance and
    // retreat labels.
    static bool isMoveNameCandidate(std::string_view text);
    // The stored form of a move name: the energy symbols read before it left out ("OO Thunder Shock"), diacritics
    // removed (case kept), curly quotes straightened, trimmed.
    static std::string normalizedMoveName(std::string_view text);
};

} // namespace tessavane
