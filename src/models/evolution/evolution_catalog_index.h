#pragma once

#include "models/evolution/evolution_browser_records.h"
#include "models/evolution/evolution_records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessavane {

// The evolution catalog of one load: its families and cards with every lookup the browser's boards need, prepared
// once. Immutable; copies share one body, so a copy is cheap and safe to read from any thread. The next load
// replaces it as a whole.
class EvolutionCatalogIndex {
public:
    // No families, no cards, count 0: what the screens hold until the first load.
    EvolutionCatalogIndex();
    EvolutionCatalogIndex(std::vector<EvolutionFamily> families, std::vector<EvolutionCardRecord> cards,
                          std::int64_t unresolvedEvolveFromCount);

    // ---- The index (evolution_catalog_index.cpp) ----
    const std::vector<EvolutionFamily>& families() const;
    const std::vector<EvolutionCardRecord>& cards() const;
    // Evolves-from names the catalog's last relationship rebuild could not link; the index does not use it.
    std::int64_t unresolvedEvolveFromCount() const;
    // Every card filed under this species, in card order.
    const std::vector<const EvolutionCardRecord*>& cardsByPokemon(const PokemonID& pokemonID) const;
    // The first card with this identifier; none when there is none.
    const EvolutionCardRecord* cardByID(const CardID& cardID) const;
    // The identifiers of the families found under a set or a series.
    const std::unordered_set<std::string>& familiesBySet(const SetID& setID) const;
    const std::unordered_set<std::string>& familiesBySeries(const SeriesID& seriesID) const;
    // The folded text a search is matched against: member names, then the names, set and series names of the
    // family's cards, one part a line. None for a family without any part.
    std::optional<std::string_view> searchText(const std::string& familyID) const;

    // The name key a search compares, trailing blanks dropped first: species name, folded, blanks collapsed
    // ("  Charizard  ex " gives "charizard", " ex" gives nothing).
    static std::string searchForm(std::string_view text);
    // A collector number's rank in stage order: the value of its digits ("TG07" 7, "25/198" 25198), the largest
    // integer without digits or without a number.
    static std::int64_t collectorRank(const std::optional<std::string>& collectorNumber);

    // ---- Boards, filters and summaries (evolution_catalog_boards.cpp) ----
    // The boards that match the query, in its order: linear families of two or three stages whose every stage has
    // a single-species card in the scope, all stage representatives from one set.
    std::vector<EvolutionFamilyEvaluation> boards(const EvolutionBrowserQuery& query) const;
    // The family's stages and completions in the set, else the series, else the whole catalog.
    EvolutionFamilyEvaluation evaluate(const EvolutionFamily& family, const std::optional<SeriesID>& seriesID,
                                       const std::optional<SetID>& setID) const;
    // The totals over a list of boards; `setScoped` when the list is of one set, which adds its completion percent.
    static EvolutionMetrics metrics(const std::vector<EvolutionFamilyEvaluation>& boards, bool setScoped);
    // The filter choices, from every card (or family) of the index whatever the query.
    std::vector<EvolutionSeriesOption> seriesOptions() const;
    std::vector<EvolutionSetOption> setOptions(const std::optional<SeriesID>& seriesID) const;
    std::vector<std::string> typeNames() const;
    std::vector<std::int64_t> generations() const;
    // Newest first.
    std::vector<std::int64_t> releaseYears() const;
    // One line per set of the series that has boards, in set-option order.
    std::vector<EvolutionSetSummary> setSummaries(const SeriesID& seriesID) const;

    // Equal when built from equal families, cards and count; the lookups follow from those.
    friend bool operator==(const EvolutionCatalogIndex& lhs, const EvolutionCatalogIndex& rhs);

    struct Storage;

private:
    std::shared_ptr<const Storage> m_storage;
};

} // namespace tessavane
