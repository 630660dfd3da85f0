#include "domain/models/decks/deck_card_kinds.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <array>

namespace tessavane::DeckCardKinds {
namespace {

constexpr std::array<std::string_view, 18> basicEnergyNames{
    "grass energy",           "fire energy",          "water energy",          "lightning energy",
    "psychic energy",         "fighting energy",      "darkness energy",       "metal energy",
    "fairy energy",           "basic grass energy",   "basic fire energy",     "basic water energy",
    "basic lightning energy", "basic psychic energy", "basic fighting energy", "basic darkness energy",
    "basic metal energy",     "basic fairy energy",
};

} // namespace

bool isBasicEnergy(std::string_view name, const std::optional<std::string>& energyKind)
{
    if (energyKind && !Text::isBlank(*energyKind)) {
        const auto kind = Text::foldedForm(*energyKind);
        if (kind != "normal" && kind != "basic") {
            return false;
        }
    }
    const auto folded = Text::foldedForm(name);
    return std::find(basicEnergyNames.begin(), basicEnergyNames.end(), folded) != basicEnergyNames.end();
}

bool isAceSpec(std::string_view name, const std::optional<std::string>& rarity)
{
    const auto contains = [](std::string_view text) {
        return Text::foldedForm(text).find("ace spec") != std::string::npos;
    };
    return contains(name) || (rarity && contains(*rarity));
}

} // namespace tessavane::DeckCardKinds
