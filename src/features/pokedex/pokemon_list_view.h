#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/pokedex/pokedex_view_model.h"
#include "models/collection/pokemon_collection_summary.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace tessavane {

class PaginationBarModel;
class PokedexGridView;
class PokedexSpeciesListModel;
class TzEmptyState;
class TzPaginationBar;
class TzProgressBar;
class TzSearchField;

// How much of the Pokédex the collection represents: the headline and percentage, the bar, the missing line and
// four figures.
class PokedexSummaryCard : public QWidget {
    Q_OBJECT

public:
    explicit PokedexSummaryCard(QWidget* parent = nullptr);

    void setRepresentation(PokemonRepresentation representation, bool hasSpecies);
    // "2 Pokémon still missing…", "pokemon.no_data" without species, "pokemon.complete_detail" when complete.
    static QString missingCaption(const PokemonRepresentation& representation, bool hasSpecies);
    QString headline() const;
    QString percentText() const;
    QString caption() const;
    TzProgressBar* bar() const { return m_bar; }
    std::vector<QString> statValues() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_headline = nullptr;
    QLabel* m_percent = nullptr;
    TzProgressBar* m_bar = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_stats = nullptr;
    std::vector<QString> m_statValues;
};

// The Pokédex page: the header, then (once loaded) the summary card, the search, filter and sort, the species grid
// or its empty state, and the pagination bar. A species card opens its species page through the navigation
// client. Without dependencies it shows its header only.
class PokemonListView : public QWidget {
    Q_OBJECT

public:
    PokemonListView(std::optional<PokedexDependencies> dependencies, CatalogNavigationContext navigation,
                    QWidget* parent = nullptr);
    ~PokemonListView() override;

    PokedexViewModel* model() const { return m_model; }
    PokedexSummaryCard* summaryCard() const { return m_summary; }
    TzSearchField* searchField() const { return m_search; }
    PokedexGridView* grid() const { return m_grid; }
    TzPaginationBar* paginationBar() const { return m_bar; }
    // The empty state shown instead of the grid; null while the grid shows.
    TzEmptyState* emptyState() const;
    bool showsContent() const;
    bool showsLoading() const;
    // Opens the species of the grid's cell, as a click does.
    void openSpecies(int row);
    void chooseFilter(PokedexFilter filter);
    void chooseSort(PokedexSort sort);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildToolbar(QWidget* parent);
    QCoro::Task<void> runLoad();
    QCoro::Task<void> persistPageSize(std::int64_t size);
    void refreshState();
    void refreshResults();
    void showGrid(bool grid);
    void showEmpty(const std::string& titleKey, const QString& detail, const std::string& symbol);

    std::optional<PokedexDependencies> m_dependencies;
    CatalogNavigationContext m_navigation;
    PokedexViewModel* m_model = nullptr;
    QVBoxLayout* m_body = nullptr;
    QProgressBar* m_loading = nullptr;
    QWidget* m_content = nullptr;
    PokedexSummaryCard* m_summary = nullptr;
    TzSearchField* m_search = nullptr;
    QButtonGroup* m_filters = nullptr;
    QToolButton* m_sort = nullptr;
    QWidget* m_results = nullptr;
    QWidget* m_emptyHolder = nullptr;
    TzEmptyState* m_empty = nullptr;
    PokedexSpeciesListModel* m_species = nullptr;
    PokedexGridView* m_grid = nullptr;
    PaginationBarModel* m_pagination = nullptr;
    TzPaginationBar* m_bar = nullptr;
};

} // namespace tessavane
