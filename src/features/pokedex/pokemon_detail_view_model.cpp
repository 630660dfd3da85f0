/*
 * Formats the texts of a species page and loads its state. load() reads species, cards, coverage
 * and page size one after the other, each on a worker, and stores and signals a part before
 * starting the next read, so the page fills step by step. The page window comes last because its
 * total is the number of cards loaded before it.
 */
#include "features/pokedex/pokemon_detail_view_model.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/pokemon_coverage_repository.h"
#include "data/repositories/species_repository.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "foundation/text/text_folding.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {

namespace PokemonDetailPresentation {

std::string subtitle(const CatalogCardSummary& card)
{
    std::string text;
    // Series and set name are wrapped in optionals so that they can share one list with the
    // collector number, which may be absent.
    for (const std::optional<std::string>& part :
         {std::optional(card.seriesName), std::optional(card.setName), card.collectorNumber}) {
        const std::string trimmed = part ? Text::trimmed(*part) : std::string();
        if (!trimmed.empty()) {
            // The separator is added only after earlier text, so dropped parts leave no stray dot:
            // "Base", a blank set and "4" give "Base · 4".
            text += text.empty() ? trimmed : " \u00B7 " + trimmed;
        }
    }
    return text;
}

std::optional<std::string> ownedBadge(std::int64_t ownedQuantity)
{
    if (ownedQuantity < 1) {
        return std::nullopt;
    }
    return ownedQuantity == 1 ? std::string("\u2713") : "\u00D7" + std::to_string(ownedQuantity);
}

std::vector<Stat> stats(const PokemonCollectionSummary& summary)
{
    std::vector<Stat> figures{
        {std::to_string(summary.knownCards), "pokemon.known_cards"},
        {std::to_string(summary.uniqueOwned), "intelligence.unique_owned"},
        {std::to_string(summary.physicalCopies), "intelligence.physical_copies"},
    };
    // The percentage may be absent, so callers get three or four figures.
    if (const auto completion = MoneyFormatter::percent(summary.catalogCompletion)) {
        figures.push_back({*completion, "intelligence.catalog_completion"});
    }
    return figures;
}

} // namespace PokemonDetailPresentation

PokemonDetailViewModel::PokemonDetailViewModel(PokemonID pokemonID, std::optional<PokemonCollectionSummary> coverage,
                                               std::optional<PokedexDependencies> dependencies, QObject* parent)
    : QObject(parent)
    , m_pokemonID(std::move(pokemonID))
    , m_coverage(std::move(coverage))
    , m_dependencies(dependencies)
{
}

PokemonDetailViewModel::~PokemonDetailViewModel() = default;

// Before the species is read, or after that read fails, the name comes from the summary if there
// is one.
std::string PokemonDetailViewModel::title() const
{
    if (m_species) {
        return m_species->name;
    }
    if (summary()) {
        return summary()->name;
    }
    return L10n::text("pokemon.title");
}

void PokemonDetailViewModel::setPage(PageWindow page)
{
    // Nothing is cut here: pageCards() slices m_cards at each call.
    assignProperty(this, m_page, page, &PokemonDetailViewModel::pageChanged);
}

QCoro::Task<void> PokemonDetailViewModel::load()
{
    const QPointer<PokemonDetailViewModel> self(this);
    SpeciesRepository* species = m_dependencies ? m_dependencies->species : nullptr;
    PokemonCoverageRepository* coverage = m_dependencies ? m_dependencies->coverage : nullptr;
    SettingsRepository* settings = m_dependencies ? m_dependencies->settings : nullptr;

    std::optional<PokemonSpecies> found;
    if (species) {
        // The id is copied into the worker's call, so the worker never touches this object, which
        // may be destroyed meanwhile.
        auto reading = runOnWorker([species, id = m_pokemonID] { return species->species(id); });
        auto outcome = co_await reading;
        if (!self) {
            co_return;
        }
        // Two optionals are folded into one: a failed read and a species that was not found both
        // end as none.
        found = outcome.value.value_or(std::nullopt);
    }
    m_species = std::move(found);
    emit speciesChanged();

    std::vector<CatalogCardSummary> cards;
    if (species) {
        auto reading = runOnWorker([species, id = m_pokemonID] { return species->cards(id); });
        auto outcome = co_await reading;
        if (!self) {
            co_return;
        }
        cards = outcome.value.value_or(std::vector<CatalogCardSummary>{});
    }
    // Replaces the cards of an earlier load even when this read failed. The page keeps its old
    // total until the end of load().
    m_cards = std::move(cards);
    emit cardsChanged();

    // Coverage from the opener is kept for the life of the model and not read again, so
    // summaryChanged is not sent in that case.
    if (!m_coverage) {
        std::optional<PokemonCollectionSummary> row;
        if (coverage) {
            auto reading = runOnWorker([coverage] { return coverage->pokemonCoverage(); });
            auto outcome = co_await reading;
            if (!self) {
                co_return;
            }
            if (outcome.value) {
                // The repository returns the coverage of the whole Pokédex, so this species is
                // picked out by its id. Without a match the summary becomes empty.
                const auto match = std::find_if(outcome.value->begin(), outcome.value->end(),
                                                [this](const auto& summary) { return summary.id == m_pokemonID; });
                if (match != outcome.value->end()) {
                    row = *match;
                }
            }
        }
        m_loadedCoverage = std::move(row);
        emit summaryChanged();
    }

    std::int64_t pageSize = PageWindow::defaultPageSize;
    if (settings) {
        auto reading = runOnWorker([settings] { return settings->load().itemsPerPage; });
        auto outcome = co_await reading;
        if (!self) {
            co_return;
        }
        pageSize = outcome.value.value_or(PageWindow::defaultPageSize);
    }
    // Size and total are set on a copy, so listeners get at most one pageChanged. If neither
    // differs from the last load none is sent, and cardsChanged has already announced the new
    // cards.
    PageWindow page = m_page;
    page.setPageSize(pageSize);
    page.updateTotalCount(static_cast<std::int64_t>(m_cards.size()));
    setPage(page);
}

} // namespace tessavane
