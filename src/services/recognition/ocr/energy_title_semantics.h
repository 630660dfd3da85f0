#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/energy_category_evidence.h"
#include "models/recognition/ocr_observation.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Whether a scanned card is an energy card, from the text of its title and move bands: rebuilds "Basic Energy",
// "Energy" or the card's own title from split, run-together or misspelt words and grades the evidence. English words
// only; one edit is forgiven in words of about the right length. Pure.
struct EnergyTitleSemantics {
    // From a recognition pass: observations in the title band are the title, those in the move band the moves.
    static EnergyCategoryEvidence analyze(const std::vector<OCRObservation>& observations,
                                          const CardOCRRegionLayout& layout, bool hpDetected);
    // From bare text: the first four lines are the title, the next eight at most the moves.
    static EnergyCategoryEvidence analyze(const std::vector<std::string>& lines, bool hpDetected);

    // The text is one energy word ("energy", a word of at most 8 letters ending in it, or with `allowFuzzy` one edit
    // away).
    static bool isEnergyToken(std::string_view text, bool allowFuzzy);
    // An energy word anywhere in the text, or the whole text read as one ("energ y").
    static bool containsEnergyPhrase(std::string_view text);
    static bool containsBasicPhrase(std::string_view text);
    // The title words capitalised, lone glyphs and letters dropped, energy and basic words in their printed form:
    // "psychic • energy x" gives "Psychic Energy".
    static std::string stripGlyphJunk(std::string_view text);
};

} // namespace tessavane
