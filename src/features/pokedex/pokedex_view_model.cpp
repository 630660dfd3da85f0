/*
 * Keeps the Pokédex list's derived rows in step with its inputs. A new search, filter, sort or row
 * set rebuilds the list of matching positions and then the page slice, while a new page only cuts
 * the slice again; both end in resultsChanged. The page's total is not part of that chain:
 * syncPage() has to follow for it to match the new count. load() runs the repository reads on a
 * worker and passes their results through the same setters.
 */
#include "features/pokedex/pokedex_view_model.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/pokemon_coverage_repository.h"
#include "foundation/text/text_folding.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

namespace tessavane {

PokedexViewModel::PokedexViewModel(PokedexDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{
}

PokedexViewModel::~PokedexViewModel() = default;

bool PokedexViewModel::hasQuery() const
{
    return !Text::isBlank(m_searchText);
}

void PokedexViewModel::setSearchText(std::string text)
{
    if (!assignProperty(this, m_searchText, std::move(text), &PokedexViewModel::searchTextChanged)) {
        return;
    }
    recomputeVisible();
}

void PokedexViewModel::setFilter(PokedexFilter filter)
{
    if (!assignProperty(this, m_filter, filter, &PokedexViewModel::filterChanged)) {
        return;
    }
    recomputeVisible();
}

void PokedexViewModel::setSort(PokedexSort sort)
{
    if (!assignProperty(this, m_sort, sort, &PokedexViewModel::sortChanged)) {
        return;
    }
    recomputeVisible();
}

void PokedexViewModel::setPage(PageWindow page)
{
    if (!assignProperty(this, m_page, page, &PokedexViewModel::pageChanged)) {
        return;
    }
    recomputePage();
}

void PokedexViewModel::setRows(std::vector<PokemonCollectionSummary> rows)
{
    m_index = PokedexRowIndex(std::move(rows));
    // Counted over all rows, so search and filter never change it. A slot on rowsChanged that
    // reads visibleRows() still gets the old slice; resultsChanged follows with the new one.
    m_representation = PokedexPresentation::representation(m_index.rows());
    emit rowsChanged();
    recomputeVisible();
}

void PokedexViewModel::setLoading(bool loading)
{
    assignProperty(this, m_isLoading, loading, &PokedexViewModel::loadingChanged);
}

void PokedexViewModel::recomputeVisible()
{
    m_visible = m_index.visible(m_searchText, m_filter, m_sort);
    recomputePage();
}

void PokedexViewModel::recomputePage()
{
    std::vector<PokemonCollectionSummary> shown;
    const auto& all = m_index.rows();
    // The page can lie past the end once a filter has shrunk the list. With 30 matches and a range
    // of 75 to 100, start and end both become 30 and the slice is empty. Clamping end to at least
    // start keeps the reserved size from going negative.
    const auto start = std::clamp<std::int64_t>(m_page.rangeStart(), 0, filteredCount());
    const auto end = std::clamp<std::int64_t>(m_page.rangeEnd(), start, filteredCount());
    shown.reserve(static_cast<std::size_t>(end - start));
    for (auto position = start; position < end; ++position) {
        // m_visible holds positions in m_index.rows(), so it has to be derived again whenever the
        // index is replaced.
        shown.push_back(all[m_visible[static_cast<std::size_t>(position)]]);
    }
    m_visibleRows = std::move(shown);
    emit resultsChanged();
}

void PokedexViewModel::syncPage(bool reset)
{
    // Changed on a copy, so index and total arrive together in one setPage().
    PageWindow page = m_page;
    if (reset) {
        page.pageIndex = 0;
    }
    page.updateTotalCount(filteredCount());
    setPage(page);
}

QCoro::Task<void> PokedexViewModel::load()
{
    const QPointer<PokedexViewModel> self(this);
    // A reload with rows already present does not report loading.
    setLoading(rows().empty());
    std::int64_t pageSize = PageWindow::defaultPageSize;
    if (auto* settings = m_dependencies.settings) {
        auto reading = runOnWorker([settings] { return settings->load().itemsPerPage; });
        auto outcome = co_await reading;
        // The model may be destroyed while the worker reads, so no member is touched after a
        // co_await before this check.
        if (!self) {
            co_return;
        }
        // setPageSize turns a size that is not offered into 25.
        pageSize = outcome.value.value_or(PageWindow::defaultPageSize);
    }
    PageWindow page = m_page;
    page.setPageSize(pageSize);
    setPage(page);

    std::vector<PokemonCollectionSummary> rows;
    if (auto* coverage = m_dependencies.coverage) {
        auto reading = runOnWorker([coverage] { return coverage->pokemonCoverage(); });
        auto outcome = co_await reading;
        if (!self) {
            co_return;
        }
        if (outcome.value) {
            rows = std::move(*outcome.value);
        }
    }
    // The rows come first because syncPage() takes its total from their filtered count. A failed
    // read hands over an empty list, which replaces earlier rows.
    setRows(std::move(rows));
    syncPage(false);
    setLoading(false);
}

} // namespace tessavane
