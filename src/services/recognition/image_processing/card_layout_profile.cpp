/*
 * Turns a catalog card's free-text names into one layout profile, and a profile into a fixed text
 * name. The supertype is tested first and, when it names a trainer or energy, settles the result
 * without the series or set being read. Otherwise series and set are joined, lower-cased and run
 * against an ordered word table whose first match wins. There is no shared state, so calls are
 * independent.
 */
#include "services/recognition/image_processing/card_layout_profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

namespace tessavane {
namespace {

std::string layoutProfileLowered(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char character) {
        // The unsigned parameter keeps tolower within its valid range; bytes from 0x80 up pass
        // unchanged, so UTF-8 sequences stay whole.
        return character < 0x80 ? static_cast<char>(std::tolower(character)) : static_cast<char>(character);
    });
    return lowered;
}

bool layoutProfileContainsAny(const std::string& text, std::initializer_list<std::string_view> words)
{
    // Words must be lower-case, as the text is, and not empty: an empty word would match every
    // text.
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

// The word list does not own its entries: they live as long as the table initialised with them, so
// a copy must not outlive it.
struct LayoutProfileEraWords {
    CardLayoutProfile profile;
    std::initializer_list<std::string_view> words;
};

} // namespace

std::string_view toString(CardLayoutProfile profile)
{
    switch (profile) {
    case CardLayoutProfile::classic:
        return "classic";
    case CardLayoutProfile::eCard:
        return "eCard";
    case CardLayoutProfile::exEra:
        return "exEra";
    case CardLayoutProfile::diamondPearl:
        return "diamondPearl";
    case CardLayoutProfile::blackWhite:
        return "blackWhite";
    case CardLayoutProfile::xy:
        return "xy";
    case CardLayoutProfile::sunMoon:
        return "sunMoon";
    case CardLayoutProfile::swordShield:
        return "swordShield";
    case CardLayoutProfile::scarletViolet:
        return "scarletViolet";
    case CardLayoutProfile::trainer:
        return "trainer";
    case CardLayoutProfile::energy:
        return "energy";
    case CardLayoutProfile::unmatched:
        return "unmatched";
    }
    // Reached only by a value outside the enumerators.
    return "unmatched";
}

CardLayoutProfile resolveCardLayoutProfile(std::string_view seriesName, std::string_view setName,
                                           const std::optional<std::string>& supertype)
{
    // A missing supertype becomes empty text, matches neither kind and goes on to the era words.
    const auto kind = layoutProfileLowered(supertype.value_or(""));
    if (kind.find("trainer") != std::string::npos) {
        return CardLayoutProfile::trainer;
    }
    if (kind.find("energy") != std::string::npos) {
        return CardLayoutProfile::energy;
    }
    const auto joined = layoutProfileLowered(std::string(seriesName) + " " + std::string(setName));
    // Order settles overlaps: "ex " with its blank is tested after every era whose words could contain it.
    const std::array<LayoutProfileEraWords, 9> eras = {{
        {CardLayoutProfile::scarletViolet, {"scarlet", "violet"}},
        {CardLayoutProfile::swordShield, {"sword", "shield"}},
        {CardLayoutProfile::sunMoon, {"sun", "moon"}},
        {CardLayoutProfile::xy, {"xy", "break"}},
        {CardLayoutProfile::blackWhite, {"black", "white"}},
        {CardLayoutProfile::diamondPearl, {"diamond", "pearl", "platinum"}},
        {CardLayoutProfile::exEra, {"ex ", "firered", "leafgreen"}},
        {CardLayoutProfile::eCard, {"e-card", "expedition", "aquapolis"}},
        {CardLayoutProfile::classic, {"base", "jungle", "fossil", "gym"}},
    }};
    // "Sword & Shield" with "Base Set" gives swordShield, as "sword" is met before "base".
    for (const auto& era : eras) {
        if (layoutProfileContainsAny(joined, era.words)) {
            return era.profile;
        }
    }
    return CardLayoutProfile::unmatched;
}

} // namespace tessavane
