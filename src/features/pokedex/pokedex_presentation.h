#pragma once

#include "models/collection/pokemon_collection_summary.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The order of the Pokédex list; stored by its raw text.
enum class PokedexSort { dexNumber, name, collectionStatus, cardCount };
// Which species the list shows; stored by its raw text.
enum class PokedexFilter { all, represented, missing };

std::string_view pokedexSortRawValue(PokedexSort sort);
std::string_view pokedexFilterRawValue(PokedexFilter filter);
// None for a text that is not one of the raw values.
std::optional<PokedexSort> pokedexSort(std::string_view raw);
std::optional<PokedexFilter> pokedexFilter(std::string_view raw);
// Every case in its order, as the page offers them, with the string-table key of its label.
const std::vector<std::pair<PokedexSort, std::string_view>>& pokedexSortLabels();
const std::vector<std::pair<PokedexFilter, std::string_view>>& pokedexFilterLabels();

// The rules of the Pokédex list: search by name or National Pokédex number, the filters, the orders and the
// represented share.
namespace PokedexPresentation {
// The rows that match the query and pass the filter, stably sorted.
std::vector<PokemonCollectionSummary> visible(const std::vector<PokemonCollectionSummary>& rows, std::string_view query,
                                              PokedexFilter filter, PokedexSort sort);
// The name holds the query without regard to case or accents; else the number reads as the query's number (its
// "#" dropped), or its decimal or three-digit form holds it.
bool matches(const PokemonCollectionSummary& row, std::string_view query);
bool passes(const PokemonCollectionSummary& row, PokedexFilter filter);
// Whether `lhs` comes before `rhs`.
bool compare(const PokemonCollectionSummary& lhs, const PokemonCollectionSummary& rhs, PokedexSort sort);
PokemonRepresentation representation(const std::vector<PokemonCollectionSummary>& rows);
// "#025" (three digits at least), or the "pokemon.national_dex" text without a number.
std::string dexText(const std::optional<std::int64_t>& nationalPokedexID);
} // namespace PokedexPresentation

// The loaded rows with what the rules compare made once, so each keystroke filters and sorts without folding or
// keying a name again. Gives what PokedexPresentation gives.
class PokedexRowIndex {
public:
    PokedexRowIndex() = default;
    explicit PokedexRowIndex(std::vector<PokemonCollectionSummary> rows);

    const std::vector<PokemonCollectionSummary>& rows() const { return m_rows; }
    // Positions in rows() of the visible rows, in their order.
    std::vector<std::size_t> visible(std::string_view query, PokedexFilter filter, PokedexSort sort) const;
    // Whether the row at `lhs` comes before the one at `rhs`.
    bool precedes(std::size_t lhs, std::size_t rhs, PokedexSort sort) const;

private:
    struct Keys {
        std::string foldedName;
        std::string composedName;
        std::string nameSortKey;
        std::string number;
        std::string paddedNumber;
    };

    bool matches(std::size_t row, const std::string& foldedQuery, const std::optional<std::string>& numberText,
                 const std::optional<std::int64_t>& numberValue) const;
    int dexOrder(std::size_t lhs, std::size_t rhs) const;
    int numberOrder(std::size_t lhs, std::size_t rhs) const;
    int nameAndIDOrder(std::size_t lhs, std::size_t rhs) const;

    std::vector<PokemonCollectionSummary> m_rows;
    std::vector<Keys> m_keys;
};

} // namespace tessavane
