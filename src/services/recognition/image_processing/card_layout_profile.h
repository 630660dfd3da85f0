#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The printing era whose layout places a card's name bar, artwork, text box, footer and symbols.
enum class CardLayoutProfile {
    classic,
    eCard,
    exEra,
    diamondPearl,
    blackWhite,
    xy,
    sunMoon,
    swordShield,
    scarletViolet,
    trainer,
    energy,
    unmatched,
};

std::string_view toString(CardLayoutProfile profile);

// The profile of a catalog card: trainer or energy by its supertype, otherwise the era named in its series and set
// names (plain substring tests on "series set", lower-cased, so a word inside a longer one counts).
CardLayoutProfile resolveCardLayoutProfile(std::string_view seriesName, std::string_view setName,
                                           const std::optional<std::string>& supertype);

} // namespace tessavane
