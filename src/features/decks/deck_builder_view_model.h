#pragma once

#include "features/decks/deck_screen_dependencies.h"
#include "models/catalog/card_family.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/search_query.h"
#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_validation.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class SearchRepository;

// Edits one stored deck card by card: every edit is saved at once, read back and validated. Edits run one after the
// other in the order they were asked for; a failed save restores the lines or the name as they were before that
// edit and throws to the page. A newer search supersedes an older one still running. Reads and writes on worker
// threads; a setter or a publication signals only when the value changes. Main thread only.
class DeckBuilderViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr int searchLimit = 40;
    static constexpr std::int64_t addedCopyLimit = 4;
    // The deck size while the deck's format cannot be read.
    static constexpr std::int64_t fallbackDeckSize = 60;

    DeckBuilderViewModel(BattleDeck deck, DeckScreenDependencies dependencies, std::shared_ptr<SearchRepository> search,
                         QObject* parent = nullptr);
    ~DeckBuilderViewModel() override;

    const BattleDeck& deck() const { return m_deck; }
    const std::optional<BattleFormat>& format() const { return m_format; }
    const std::optional<DeckValidationResult>& validation() const { return m_validation; }
    const std::vector<CatalogCardSummary>& results() const { return m_results; }
    void setQueryText(std::string text) { m_queryText = std::move(text); }
    bool ownedOnly() const { return m_ownedOnly; }
    void setOwnedOnly(bool ownedOnly) { m_ownedOnly = ownedOnly; }
    void setFamilyFilter(std::optional<CardFamily> family) { m_familyFilter = family; }
    // "<copies> / <deck size>".
    std::string countText() const;
    // The lines of one family in stored order.
    std::vector<BattleDeckCard> lines(CardFamily family) const;

    // The format, then the validation, then the search; never throws.
    QCoro::Task<void> load();
    QCoro::Task<void> validate();
    QCoro::Task<void> search();
    QCoro::Task<void> add(CatalogCardSummary card);
    QCoro::Task<void> changeQuantity(BattleDeckCard line, std::int64_t delta);
    QCoro::Task<void> rename(std::string name);

    // The query a search sends.
    SearchQuery searchQuery() const;

signals:
    void deckChanged();
    void validationChanged();
    void resultsChanged();

private:
    // Runs one edit after those asked for before it; a failed save puts the lines and name back and rethrows.
    QCoro::Task<void> edit(std::function<QCoro::Task<bool>()> change);
    QCoro::Task<void> save();
    void setDeck(BattleDeck deck);
    void setValidation(std::optional<DeckValidationResult> validation);
    void setResults(std::vector<CatalogCardSummary> results);

    BattleDeck m_deck;
    DeckScreenDependencies m_dependencies;
    std::shared_ptr<SearchRepository> m_search;
    std::optional<BattleFormat> m_format;
    std::optional<DeckValidationResult> m_validation;
    std::vector<CatalogCardSummary> m_results;
    std::string m_queryText;
    bool m_ownedOnly = false;
    std::optional<CardFamily> m_familyFilter;
    std::uint64_t m_searchGeneration = 0;
    // Finished when the last edit asked for has ended.
    std::optional<QFuture<void>> m_lastEdit;
};

} // namespace tessavane
