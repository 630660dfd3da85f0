#include "domain/models/catalog/energy_type_resolver.h"

#include "domain/models/catalog/tcg_type_normalization.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tessavane {

namespace {

// Words that only say a card is an energy card.
constexpr std::array<std::string_view, 4> fillerWords{"basic", "special", "energy", "pokemon"};

std::vector<std::string> meaningfulWords(const std::string& folded)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        auto end = folded.find(' ', start);
        if (end == std::string::npos) {
            end = folded.size();
        }
        const auto word = folded.substr(start, end - start);
        if (!word.empty() && std::find(fillerWords.begin(), fillerWords.end(), word) == fillerWords.end()) {
            words.push_back(word);
        }
        start = end + 1;
    }
    return words;
}

} // namespace

std::optional<PokemonTypeClassification> EnergyTypeResolver::typeFromEnergyCardName(std::string_view name)
{
    const auto folded = Text::foldedForm(name);
    if (folded.find("energy") == std::string::npos) {
        return std::nullopt;
    }
    const auto words = meaningfulWords(folded);
    if (words.size() == 1) {
        return TCGTypeNormalization::classify(words[0]);
    }
    if (words.size() == 2 && words[0] == "double") {
        return TCGTypeNormalization::classify(words[1]);
    }
    return std::nullopt;
}

} // namespace tessavane
