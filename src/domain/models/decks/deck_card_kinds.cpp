/*
 * Classifies deck cards from their printed text: one check recognises basic Energy by name and
 * energy kind, the other ACE SPEC cards by name or rarity. Both compare folded text.
 */
#include "domain/models/decks/deck_card_kinds.h"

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
    // An absent or blank kind says nothing, so the name alone decides. A kind other than these two
    // rules the card out, whatever its name.
    if (energyKind && !Text::isBlank(*energyKind)) {
        const auto kind = Text::foldedForm(*energyKind);
        if (kind != "normal" && kind != "basic") {
            return false;
        }
    }
    const auto folded = Text::foldedForm(name);
    return std::any_of(basicEnergyTypes.begin(), basicEnergyTypes.end(), [&](std::string_view type) {
        // The whole folded name must match: "fire energy" and "basic fire energy" pass, "double
        // fire energy" does not.
        const auto named = std::string(type) + " energy";
        return folded == named || folded == "basic " + named;
    });
}

bool isAceSpec(std::string_view name, const std::optional<std::string>& rarity)
{
    const auto contains = [](std::string_view text) {
        return Text::foldedForm(text).find("ace spec") != std::string::npos;
    };
    return contains(name) || (rarity && contains(*rarity));
}

} // namespace tessavane::DeckCardKinds
