#pragma once

#include "features/pokedex/pokedex_view_model.h"
#include "foundation/paging/page_window.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/pokemon_species.h"
#include "models/collection/pokemon_collection_summary.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What the species page shows of its summary and cards.
namespace PokemonDetailPresentation {
// Series, set and collector number, each trimmed, the empty ones dropped, joined by " · ".
std::string subtitle(const CatalogCardSummary& card);
// "✓" for one copy, "×n" for more; none for no copy.
std::optional<std::string> ownedBadge(std::int64_t ownedQuantity);
// One figure of the summary card.
struct Stat {
    std::string value;
    std::string labelKey;
    friend bool operator==(const Stat&, const Stat&) = default;
};
// Known, unique owned and copies, then the catalog completion when it has one.
std::vector<Stat> stats(const PokemonCollectionSummary& summary);
} // namespace PokemonDetailPresentation

// The state of one species' page: the species, its cards, its coverage when the opener gave none, and the page of
// cards. Each read fills its part as soon as it is known; failed reads leave their part empty. Main thread only.
class PokemonDetailViewModel : public QObject {
    Q_OBJECT

public:
    PokemonDetailViewModel(PokemonID pokemonID, std::optional<PokemonCollectionSummary> coverage,
                           std::optional<PokedexDependencies> dependencies, QObject* parent = nullptr);
    ~PokemonDetailViewModel() override;

    const PokemonID& pokemonID() const { return m_pokemonID; }
    const std::optional<PokemonSpecies>& species() const { return m_species; }
    const std::vector<CatalogCardSummary>& cards() const { return m_cards; }
    // The opener's coverage, else the loaded one.
    const std::optional<PokemonCollectionSummary>& summary() const
    {
        return m_coverage ? m_coverage : m_loadedCoverage;
    }
    const PageWindow& page() const { return m_page; }
    std::vector<CatalogCardSummary> pageCards() const { return m_page.slice(m_cards); }
    // The species' name, else the summary's, else "pokemon.title".
    std::string title() const;

    void setPage(PageWindow page);
    // Species, cards, coverage (without one from the opener), page size, then the total. Never fails.
    QCoro::Task<void> load();

signals:
    void speciesChanged();
    void cardsChanged();
    void summaryChanged();
    void pageChanged();

private:
    PokemonID m_pokemonID;
    std::optional<PokemonCollectionSummary> m_coverage;
    std::optional<PokedexDependencies> m_dependencies;
    std::optional<PokemonSpecies> m_species;
    std::vector<CatalogCardSummary> m_cards;
    std::optional<PokemonCollectionSummary> m_loadedCoverage;
    PageWindow m_page;
};

} // namespace tessavane
