#pragma once

#include "features/pokedex/pokedex_presentation.h"
#include "foundation/paging/page_window.h"
#include "models/collection/pokemon_collection_summary.h"

#include <QCoroTask>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

class PokemonCoverageRepository;
class SettingsRepository;
class SpeciesRepository;

// What the Pokédex pages reach; each must outlive them and be safe from any thread (the stores are).
struct PokedexDependencies {
    SettingsRepository* settings = nullptr;
    PokemonCoverageRepository* coverage = nullptr;
    SpeciesRepository* species = nullptr;
};

// The state of the Pokédex list: every species with its coverage as loaded, the search, filter and sort, and the
// page. The visible rows are derived in memory once per change of rows, search, filter or sort (and sliced once per
// page change), never on a read. Setters notify only on a change. Main thread only.
class PokedexViewModel : public QObject {
    Q_OBJECT

public:
    explicit PokedexViewModel(PokedexDependencies dependencies, QObject* parent = nullptr);
    ~PokedexViewModel() override;

    const PokedexDependencies& dependencies() const { return m_dependencies; }
    // In the database's order.
    const std::vector<PokemonCollectionSummary>& rows() const { return m_index.rows(); }
    // As typed, untrimmed.
    const std::string& searchText() const { return m_searchText; }
    PokedexFilter filter() const { return m_filter; }
    PokedexSort sort() const { return m_sort; }
    bool isLoading() const { return m_isLoading; }
    // Its total is the filtered count as of the last load or syncPage().
    const PageWindow& page() const { return m_page; }

    // The current page of the visible rows.
    const std::vector<PokemonCollectionSummary>& visibleRows() const { return m_visibleRows; }
    // Rows that match the search and pass the filter.
    std::int64_t filteredCount() const { return static_cast<std::int64_t>(m_visible.size()); }
    // The search holds more than white space.
    bool hasQuery() const;
    PokemonRepresentation representation() const { return m_representation; }

    void setSearchText(std::string text);
    void setFilter(PokedexFilter filter);
    void setSort(PokedexSort sort);
    void setPage(PageWindow page);

    // Reads the page size from the settings and the coverage of every species; failures leave page size 25 and no
    // rows. Never fails.
    QCoro::Task<void> load();
    // With reset, back to the first page; then the filtered count becomes the page's total.
    void syncPage(bool reset);

signals:
    void rowsChanged();
    void searchTextChanged();
    void filterChanged();
    void sortChanged();
    void loadingChanged();
    void pageChanged();
    // visibleRows or filteredCount.
    void resultsChanged();

private:
    void setRows(std::vector<PokemonCollectionSummary> rows);
    void setLoading(bool loading);
    void recomputeVisible();
    void recomputePage();

    PokedexDependencies m_dependencies;
    PokedexRowIndex m_index;
    std::string m_searchText;
    PokedexFilter m_filter = PokedexFilter::all;
    PokedexSort m_sort = PokedexSort::dexNumber;
    bool m_isLoading = false;
    PageWindow m_page;
    std::vector<std::size_t> m_visible;
    std::vector<PokemonCollectionSummary> m_visibleRows;
    PokemonRepresentation m_representation;
};

} // namespace tessavane
