#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/pokedex/pokedex_view_model.h"
#include "models/collection/pokemon_collection_summary.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessavane {

class PaginationBarModel;
class PokedexGridView;
class PokemonAssociatedCardsModel;
class PokemonDetailViewModel;
class TzEmptyState;
class TzPaginationBar;
class TzSectionHeader;

// A species' summary: its number, name and status, and its card figures.
class PokemonDetailSummaryCard : public QWidget {
    Q_OBJECT

public:
    explicit PokemonDetailSummaryCard(const PokemonCollectionSummary& coverage, QWidget* parent = nullptr);

    // The figures shown, value and label, in order.
    const std::vector<std::pair<QString, QString>>& stats() const { return m_stats; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::pair<QString, QString>> m_stats;
};

// The page of one species: its summary card, then its cards page by page, each opening its card's page. It loads
// everything itself each time it is shown.
class PokemonDetailView : public QWidget {
    Q_OBJECT

public:
    PokemonDetailView(PokemonID pokemonID, std::optional<PokemonCollectionSummary> coverage,
                      std::optional<PokedexDependencies> dependencies, CatalogNavigationContext navigation,
                      QWidget* parent = nullptr);
    ~PokemonDetailView() override;

    PokemonDetailViewModel& model() const { return *m_model; }
    PokemonDetailSummaryCard* summaryCard() const { return m_summary; }
    TzSectionHeader* sectionHeader() const { return m_header; }
    PokemonAssociatedCardsModel* cardRows() const { return m_rows; }
    TzPaginationBar* paginationBar() const { return m_bar; }
    // Null while the cards show.
    TzEmptyState* emptyState() const;
    void openCard(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> runLoad();
    QCoro::Task<void> persistPageSize(std::int64_t size);
    void refreshTitle();
    void refreshSummary();
    void refreshCards();

    std::optional<PokedexDependencies> m_dependencies;
    CatalogNavigationContext m_navigation;
    PokemonDetailViewModel* m_model = nullptr;
    QVBoxLayout* m_body = nullptr;
    PokemonDetailSummaryCard* m_summary = nullptr;
    QWidget* m_section = nullptr;
    TzSectionHeader* m_header = nullptr;
    PokemonAssociatedCardsModel* m_rows = nullptr;
    PokedexGridView* m_cards = nullptr;
    PaginationBarModel* m_pagination = nullptr;
    TzPaginationBar* m_bar = nullptr;
    TzEmptyState* m_empty = nullptr;
};

} // namespace tessavane
