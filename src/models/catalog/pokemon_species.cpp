/*
 * Derives species facts from card data with fixed tables and text tests. speciesName trims known
 * endings and beginnings off a card name, generation looks a Pokédex number up in ascending
 * ranges, and mechanicCode runs an ordered list of tests in which the first hit wins, with the
 * evolution stage as the last resort. The functions share no changing state, so they can be called
 * in any order.
 */
#include "models/catalog/pokemon_species.h"

#include "foundation/text/text_folding.h"

#include <array>

namespace tessavane {

namespace {

// The leading space keeps a cut at a word boundary: "Pikachu V" loses its ending, while a
// hyphenated "-EX" is left in place.
constexpr std::array<std::string_view, 13> cardNameSuffixes{
    " VSTAR", " VMAX", " V-UNION", " V", " GX", " EX", " ex", " LV.X", " BREAK", " ◇", " ☆", " Prime", " LEGEND",
};

// The trailing space protects longer words: "Dark Raichu" becomes "Raichu", but "Darkrai" stays
// whole.
constexpr std::array<std::string_view, 3> cardNamePrefixes{"Radiant ", "Dark ", "Light "};

// The lowest number of a generation is implied by the entry before it, so 152 to 251 is generation
// 2.
struct GenerationRange {
    std::int64_t last;
    std::int64_t generation;
};

// Must stay in ascending order, because the lookup takes the first entry whose last number is not
// below the given one.
constexpr std::array<GenerationRange, 9> generationRanges{{
    {151, 1},
    {251, 2},
    {386, 3},
    {493, 4},
    {649, 5},
    {721, 6},
    {809, 7},
    {905, 8},
    {1025, 9},
}};

// The words compared here are ASCII, so ASCII case mapping gives what a root-locale mapping would.
std::string asciiUppercased(std::string_view text)
{
    std::string result(text);
    for (auto& character : result) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return result;
}

bool pokemonSpeciesContains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::optional<std::string> stageMechanicCode(const std::optional<std::string>& stage)
{
    if (!stage) {
        return std::nullopt;
    }
    const auto lowered = Text::asciiLowercased(*stage);
    if (lowered == "basic") {
        return "basic";
    }
    if (lowered == "stage1" || lowered == "stage 1") {
        return "stage1";
    }
    if (lowered == "stage2" || lowered == "stage 2") {
        return "stage2";
    }
    return std::nullopt;
}

} // namespace

std::string PokemonNameNormalizer::speciesName(std::string_view cardName)
{
    auto name = cardName;
    // Each ending is tested once, in array order, and the loop goes on after a cut, so a name can
    // lose more than one.
    for (const auto suffix : cardNameSuffixes) {
        if (name.ends_with(suffix)) {
            name.remove_suffix(suffix.size());
        }
    }
    for (const auto prefix : cardNamePrefixes) {
        if (name.starts_with(prefix)) {
            name.remove_prefix(prefix.size());
        }
    }
    return Text::trimmed(name);
}

std::int64_t PokemonNameNormalizer::generation(std::int64_t nationalPokedexNumber)
{
    if (nationalPokedexNumber < 1) {
        return 10;
    }
    for (const auto& range : generationRanges) {
        if (nationalPokedexNumber <= range.last) {
            return range.generation;
        }
    }
    return 10;
}

std::optional<std::string> PokemonNameNormalizer::mechanicCode(const std::optional<std::string>& stage,
                                                               const std::optional<std::string>& suffix,
                                                               std::string_view name)
{
    std::string joined;
    bool first = true;
    // Absent parts are skipped and the rest joined by spaces, so words of neighbouring fields do
    // not run together: stage "Basic", no suffix and "Radiant Greninja" give "Basic Radiant
    // Greninja".
    for (const auto& part : {stage, suffix, std::optional<std::string>(name)}) {
        if (part) {
            joined += (first ? "" : " ") + *part;
            first = false;
        }
    }
    const auto combined = Text::asciiLowercased(joined);
    // "Charizard VMAX" also contains " V", so this test and the vstar one must stay ahead of the
    // pokemon-v test.
    if (pokemonSpeciesContains(combined, "vmax")) {
        return "pokemon-vmax";
    }
    if (pokemonSpeciesContains(combined, "vstar")) {
        return "pokemon-vstar";
    }
    // Must precede the gx test, or a card with the suffix "TAG TEAM-GX" would be coded as a plain
    // GX card.
    if (pokemonSpeciesContains(combined, "tag team")) {
        return "tag-team";
    }
    if (pokemonSpeciesContains(name, " V") || (suffix && asciiUppercased(*suffix) == "V")) {
        return "pokemon-v";
    }
    if (pokemonSpeciesContains(combined, "gx")) {
        return "pokemon-gx";
    }
    if (pokemonSpeciesContains(name, " ex") || (suffix && Text::asciiLowercased(*suffix) == "ex")) {
        // This code and "pokemon-ex" below differ just in the underscore and are separate results.
        return "pokemon_ex";
    }
    if (pokemonSpeciesContains(name, "-ex")) {
        return "pokemon-ex";
    }
    if (pokemonSpeciesContains(combined, "radiant")) {
        return "radiant";
    }
    if (pokemonSpeciesContains(combined, "tera")) {
        return "tera";
    }
    return stageMechanicCode(stage);
}

} // namespace tessavane
