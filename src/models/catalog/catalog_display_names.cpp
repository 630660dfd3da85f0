/*
 * Replaces a stored catalog word with the printed spelling it equals once both are folded and
 * stripped of blanks. The public functions differ just in the list of printed names they hand to
 * one shared template, which returns the matching entry or the stored text unchanged. No state is
 * kept between calls.
 */
#include "models/catalog/catalog_display_names.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"

#include <algorithm>
#include <array>

namespace tessavane {
namespace {

// Folded with every separator dropped, so "Stage2", "stage 2" and "STAGE-2" compare equal.
std::string compact(std::string_view text)
{
    std::string folded = Text::foldedForm(text);
    // Erases blanks alone, so a hyphen is gone only if the fold has already dropped it or made it
    // a blank.
    folded.erase(std::remove(folded.begin(), folded.end(), ' '), folded.end());
    return folded;
}

template <std::size_t Count>
std::string catalogDisplayNamesDisplayed(std::string_view stored, const std::array<std::string_view, Count>& names)
{
    const std::string key = compact(stored);
    // Both sides go through compact, so the list can hold names exactly as printed, accents and
    // hyphens included; the first match wins.
    const auto found =
        std::find_if(names.begin(), names.end(), [&key](std::string_view name) { return compact(name) == key; });
    return found == names.end() ? std::string(stored) : std::string(*found);
}

} // namespace

namespace CatalogDisplayNames {

std::string stage(std::string_view stored)
{
    return catalogDisplayNamesDisplayed(stored, std::array{toString(CardEvolutionStage::basic),
                                                           toString(CardEvolutionStage::stage1),
                                                           toString(CardEvolutionStage::stage2)});
}

std::string supertype(std::string_view stored)
{
    return catalogDisplayNamesDisplayed(stored, std::array{cardClassDisplayName(CardClass::pokemon),
                                                           cardClassDisplayName(CardClass::trainer),
                                                           cardClassDisplayName(CardClass::energy)});
}

std::string abilityType(std::string_view stored)
{
    static constexpr std::array<std::string_view, 3> printed{"Pokémon Power", "Poké-POWER", "Poké-BODY"};
    return catalogDisplayNamesDisplayed(stored, printed);
}

} // namespace CatalogDisplayNames

} // namespace tessavane
