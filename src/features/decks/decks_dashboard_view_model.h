#pragma once

#include "features/decks/deck_screen_dependencies.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/catalog_card.h"
#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_engine_card.h"
#include "models/decks/deck_recommendation.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The localization key of a format's title: the three built-in formats by exact id, every other id "decks.unknown".
std::string_view deckFormatTitle(const BattleFormatID& formatID);

// The Decks page: the build configuration, the generated recommendations with the candidate cards they use, the
// saved decks with their actions, and the freshness of the competitive data. Reads and writes on worker threads;
// generation loads its candidates and runs the engine there too, and only the newest generation publishes. A setter
// or a publication signals only when the value changes. Main thread only.
class DecksDashboardViewModel : public QObject {
    Q_OBJECT

public:
    // Competitive data older than this is stale.
    static constexpr std::int64_t staleAfterSeconds = 1'209'600;

    DecksDashboardViewModel(std::optional<DeckScreenDependencies> dependencies,
                            std::optional<CardID> buildAroundCardID = std::nullopt, QObject* parent = nullptr);
    ~DecksDashboardViewModel() override;

    // ---- Configuration ----
    const BattleFormatID& formatID() const { return m_formatID; }
    void setFormatID(BattleFormatID formatID);
    DeckRecommendationGoal goal() const { return m_goal; }
    void setGoal(DeckRecommendationGoal goal);
    DeckCandidatePool candidatePool() const { return m_candidatePool; }
    void setCandidatePool(DeckCandidatePool pool);
    bool preferOwnedCards() const { return m_preferOwnedCards; }
    void setPreferOwnedCards(bool prefer);
    DeckMissingCardLimit missingLimit() const { return m_missingLimit; }
    void setMissingLimit(DeckMissingCardLimit limit);
    bool showMoreOptions() const { return m_showMoreOptions; }
    void setShowMoreOptions(bool show);
    const std::optional<PokemonTypeClassification>& pokemonType() const { return m_pokemonType; }
    void setPokemonType(std::optional<PokemonTypeClassification> type);
    const std::optional<CardID>& buildAroundCardID() const { return m_buildAroundCardID; }
    void setBuildAroundCardID(std::optional<CardID> cardID);
    const std::optional<CatalogCardDetail>& buildAroundDetail() const { return m_buildAroundDetail; }
    void setBuildAroundDetail(std::optional<CatalogCardDetail> detail);

    // ---- Loaded and published state ----
    const std::vector<BattleFormat>& formats() const { return m_formats; }
    const std::vector<BattleDeckSummary>& saved() const { return m_saved; }
    std::int64_t collectionCopyCount() const { return m_collectionCopyCount; }
    const std::vector<DeckRecommendation>& recommendations() const { return m_recommendations; }
    const std::unordered_map<CardID, DeckEngineCard>& engineCards() const { return m_engineCards; }
    // A localization key, present exactly while a generation runs.
    const std::optional<std::string>& progress() const { return m_progress; }
    bool isGenerating() const { return m_progress.has_value(); }
    // Already localized.
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    bool hasGenerated() const { return m_hasGenerated; }
    const std::optional<DeckRecommendationRequest>& lastGeneratedRequest() const { return m_lastGeneratedRequest; }
    const std::optional<Timestamp>& freshness() const { return m_freshness; }
    bool stale() const { return m_stale; }
    bool isRefreshingMeta() const { return m_isRefreshingMeta; }
    // False while the recommendation engine is not wired: generation is shown as unavailable.
    bool canGenerate() const;
    // The first recommendation with that id, copied.
    std::optional<DeckRecommendation> recommendation(const std::string& id) const;

    // ---- Requests ----
    bool usesOwnedScoring() const;
    DeckRecommendationRequest currentRequest() const;
    bool recommendationStale() const;

    // ---- Presentation ----
    std::vector<PokemonTypeClassification> identityTypes() const;
    std::vector<PokemonTypeClassification> orderedTypes(const BattleDeck& deck) const;
    std::vector<PokemonTypeClassification> types(const BattleDeckCard& card) const;
    std::optional<std::string> setLine(const BattleDeckCard& card) const;
    CardArtworkRef artwork(const BattleDeckCard& card) const;
    std::int64_t engineOwned(const BattleDeckCard& card) const;

    // ---- Loading ----
    // Formats, saved decks, owned copies, the build-around card and the freshness; a failed read leaves its empty
    // value and publishes no error.
    QCoro::Task<void> load();

    // ---- Generation ----
    // Supersedes a run in flight and returns when this run has ended.
    QCoro::Task<void> generateDeck();
    void cancelGeneration();

    // ---- Library (these throw the store's error) ----
    QCoro::Task<void> save(DeckRecommendation recommendation);
    // Stored in the selected format; `saved` changes at the next load.
    QCoro::Task<BattleDeckID> createBlankDeck();
    QCoro::Task<void> deleteDeck(BattleDeckID id);
    QCoro::Task<void> duplicate(BattleDeckID id);
    QCoro::Task<void> toggleFavorite(BattleDeckID id, bool isFavorite);
    // Puts each card on the default wishlist; a card already there keeps its entry as it is. Throws the first failure
    // once every other entry has been written.
    QCoro::Task<void> addMissingToWishlist(std::vector<DeckMissingCard> missing);
    // Never throws; one refresh at a time, a second call returns at once.
    QCoro::Task<void> refreshCompetitive();

signals:
    void formatIDChanged();
    void configurationChanged();
    void buildAroundChanged();
    void formatsChanged();
    void savedChanged();
    void collectionCopyCountChanged();
    void recommendationsChanged();
    void progressChanged();
    void errorMessageChanged();
    void hasGeneratedChanged();
    void freshnessChanged();
    void refreshingChanged();

private:
    QCoro::Task<void> runRecommendations(DeckRecommendationRequest request, std::int64_t generation,
                                         CancellationToken cancellation);
    QCoro::Task<void> loadBuildAroundCard();
    QCoro::Task<void> loadCompetitiveFreshness();
    QCoro::Task<void> reloadSaved();
    bool isCurrent(std::int64_t generation) const { return generation == m_generation; }

    void setFormats(std::vector<BattleFormat> formats);
    void setSaved(std::vector<BattleDeckSummary> saved);
    void setCollectionCopyCount(std::int64_t count);
    void setProgress(std::optional<std::string> progress);
    void setErrorMessage(std::optional<std::string> message);
    void setHasGenerated(bool generated);
    void setFreshness(std::optional<Timestamp> freshness, bool stale);
    void setRefreshingMeta(bool refreshing);
    void publishRecommendations(std::vector<DeckRecommendation> recommendations,
                                std::unordered_map<CardID, DeckEngineCard> engineCards,
                                const DeckRecommendationRequest& request);
    const DeckEngineCard* engineCard(const BattleDeckCard& card) const;

    std::optional<DeckScreenDependencies> m_dependencies;
    BattleFormatID m_formatID{"standard"};
    DeckRecommendationGoal m_goal = DeckRecommendationGoal::bestBuildableNow;
    DeckCandidatePool m_candidatePool = DeckCandidatePool::collection;
    bool m_preferOwnedCards = true;
    DeckMissingCardLimit m_missingLimit = DeckMissingCardLimit::eight;
    bool m_showMoreOptions = false;
    std::optional<PokemonTypeClassification> m_pokemonType;
    std::optional<CardID> m_buildAroundCardID;
    std::optional<CatalogCardDetail> m_buildAroundDetail;
    std::vector<BattleFormat> m_formats;
    std::vector<BattleDeckSummary> m_saved;
    std::int64_t m_collectionCopyCount = 0;
    std::vector<DeckRecommendation> m_recommendations;
    std::unordered_map<CardID, DeckEngineCard> m_engineCards;
    std::optional<std::string> m_progress;
    std::optional<std::string> m_errorMessage;
    bool m_hasGenerated = false;
    std::optional<DeckRecommendationRequest> m_lastGeneratedRequest;
    std::optional<Timestamp> m_freshness;
    bool m_stale = false;
    bool m_isRefreshingMeta = false;
    std::int64_t m_generation = 0;
    std::optional<CancellationToken> m_running;
};

} // namespace tessavane
