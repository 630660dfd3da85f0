#include "models/decks/deck_card_kinds.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <array>

namespace tessavane::DeckCardKinds {
namespace {

// The nine types a basic Energy card is printed for.
constexpr std::array<std::string_view, 9> basicEnergyTypes{"grass",    "fire",     "water", "lightning", "psychic",
                                                           "fighting", "darkness", "metal", "fairy"};

} // namespace

bool isBasicEnergy(std::string_view name, const std::optional<std::string>& energyKind)
{
    if (energyKind && !Text::isBlank(*energyKind)) {
        // The catalog's kinds are plain ASCII words.
        const auto kind = Text::asciiLowercased(Text::trimmed(*energyKind));
        if (kind != "normal" && kind != "basic") {
            return false;
        }
    }
    const auto folded = Text::foldedForm(name);
    return std::any_of(basicEnergyTypes.begin(), basicEnergyTypes.end(), [&](std::string_view type) {
        const auto named = std::string(type) + " energy";
        return folded == named || folded == "basic " + named;
    });
}

bool isAceSpecRarity(std::string_view rarity)
{
    return Text::asciiLowercased(rarity).find("ace spec") != std::string::npos;
}

bool isAceSpec(std::string_view name, const std::optional<std::string>& rarity)
{
    return (rarity && isAceSpecRarity(*rarity)) || Text::foldedForm(name).find("ace spec") != std::string::npos;
}

} // namespace tessavane::DeckCardKinds
