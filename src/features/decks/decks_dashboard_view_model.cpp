/*
 * Holds the deck configuration and the published results, and derives from them what the cards
 * display. Setters store a value and signal only when it differs, so repeated assignments cause no
 * redraw. currentRequest() turns the configuration into a normalised request, and comparing it
 * with the last generated one tells whether the shown result is out of date. The presentation
 * methods look cards up in the engine data published together with the recommendations, so both
 * must be replaced as one step.
 */
#include "features/decks/decks_dashboard_view_model.h"

#include "data/repositories/deck_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "features/decks/deck_set_line.h"
#include "services/images/image_cache_manager.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace tessavane {
// Returns a text key, not the translated title. The view points at a string literal and so stays
// valid. Matching is exact: "standard" gives "decks.standard", while "Standard" falls through to
// "decks.unknown".
std::string_view deckFormatTitle(const BattleFormatID& formatID)
{
    const std::string& id = formatID.rawValue();
    if (id == "standard") {
        return "decks.standard";
    }
    if (id == "expanded") {
        return "decks.expanded";
    }
    if (id == "unlimited") {
        return "decks.unlimited";
    }
    return "decks.unknown";
}

// The initial build-around card is stored without a signal, as nothing can be connected yet;
// listeners have to read it when they are built.
DecksDashboardViewModel::DecksDashboardViewModel(std::optional<DeckScreenDependencies> dependencies,
                                                 std::optional<CardID> buildAroundCardID, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_buildAroundCardID(std::move(buildAroundCardID))
{
}

// Tells a run still in progress to stop when its model goes away.
DecksDashboardViewModel::~DecksDashboardViewModel()
{
    if (m_running) {
        m_running->cancel();
    }
}

// ---- Configuration ----

namespace {

// Compares before moving, and returns whether the field changed. Setting true over true returns
// false and the caller stays silent. Both arguments must deduce the same type, so a plain value
// meant for an optional field has to be wrapped first.
template <typename Value> bool dashboardAssignChanged(Value& field, Value value)
{
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

} // namespace

// The field is stored before either signal. formatIDChanged goes first, so the page, connected to
// it directly, starts its load before listeners of configurationChanged run.
void DecksDashboardViewModel::setFormatID(BattleFormatID formatID)
{
    if (dashboardAssignChanged(m_formatID, std::move(formatID))) {
        emit formatIDChanged();
        emit configurationChanged();
    }
}

void DecksDashboardViewModel::setGoal(DeckRecommendationGoal goal)
{
    if (dashboardAssignChanged(m_goal, goal)) {
        emit configurationChanged();
    }
}

// The missing-card limit is left untouched here. currentRequest() ignores it for other pools, so
// returning to eligibleCatalog brings the earlier choice back.
void DecksDashboardViewModel::setCandidatePool(DeckCandidatePool pool)
{
    if (dashboardAssignChanged(m_candidatePool, pool)) {
        emit configurationChanged();
    }
}

void DecksDashboardViewModel::setPreferOwnedCards(bool prefer)
{
    if (dashboardAssignChanged(m_preferOwnedCards, prefer)) {
        emit configurationChanged();
    }
}

void DecksDashboardViewModel::setMissingLimit(DeckMissingCardLimit limit)
{
    if (dashboardAssignChanged(m_missingLimit, limit)) {
        emit configurationChanged();
    }
}

// Shares the configuration signal so the options redraw, but is not part of the request, so
// opening them does not make a result stale.
void DecksDashboardViewModel::setShowMoreOptions(bool show)
{
    if (dashboardAssignChanged(m_showMoreOptions, show)) {
        emit configurationChanged();
    }
}

void DecksDashboardViewModel::setPokemonType(std::optional<PokemonTypeClassification> type)
{
    if (dashboardAssignChanged(m_pokemonType, type)) {
        emit configurationChanged();
    }
}

void DecksDashboardViewModel::setBuildAroundCardID(std::optional<CardID> cardID)
{
    if (dashboardAssignChanged(m_buildAroundCardID, std::move(cardID))) {
        emit buildAroundChanged();
        emit configurationChanged();
    }
}

// Only the id enters the request, so a new detail leaves the configuration signal alone.
void DecksDashboardViewModel::setBuildAroundDetail(std::optional<CatalogCardDetail> detail)
{
    if (dashboardAssignChanged(m_buildAroundDetail, std::move(detail))) {
        emit buildAroundChanged();
    }
}

// ---- Published state ----

void DecksDashboardViewModel::setFormats(std::vector<BattleFormat> formats)
{
    if (dashboardAssignChanged(m_formats, std::move(formats))) {
        emit formatsChanged();
    }
}

// Vectors compare element by element, so the same decks in another order count as a change.
void DecksDashboardViewModel::setSaved(std::vector<BattleDeckSummary> saved)
{
    if (dashboardAssignChanged(m_saved, std::move(saved))) {
        emit savedChanged();
    }
}

void DecksDashboardViewModel::setCollectionCopyCount(std::int64_t count)
{
    if (dashboardAssignChanged(m_collectionCopyCount, count)) {
        emit collectionCopyCountChanged();
    }
}

void DecksDashboardViewModel::setProgress(std::optional<std::string> progress)
{
    if (dashboardAssignChanged(m_progress, std::move(progress))) {
        emit progressChanged();
    }
}

// Repeating the current message emits nothing; it must be cleared in between to be announced
// again.
void DecksDashboardViewModel::setErrorMessage(std::optional<std::string> message)
{
    if (dashboardAssignChanged(m_errorMessage, std::move(message))) {
        emit errorMessageChanged();
    }
}

void DecksDashboardViewModel::setHasGenerated(bool generated)
{
    if (dashboardAssignChanged(m_hasGenerated, generated)) {
        emit hasGeneratedChanged();
    }
}

void DecksDashboardViewModel::setFreshness(std::optional<Timestamp> freshness, bool stale)
{
    const bool changed = dashboardAssignChanged(m_freshness, freshness);
    // The assignment stands left of || on purpose: the other way round, a changed timestamp would
    // short-circuit it and leave m_stale at its old value. One signal covers both fields.
    if (dashboardAssignChanged(m_stale, stale) || changed) {
        emit freshnessChanged();
    }
}

void DecksDashboardViewModel::setRefreshingMeta(bool refreshing)
{
    if (dashboardAssignChanged(m_isRefreshingMeta, refreshing)) {
        emit refreshingChanged();
    }
}

void DecksDashboardViewModel::publishRecommendations(std::vector<DeckRecommendation> recommendations,
                                                     std::unordered_map<CardID, DeckEngineCard> engineCards,
                                                     const DeckRecommendationRequest& request)
{
    // The three results are kept in separate variables so that no assignment is skipped, and the
    // signal waits until all fields agree. A new request with identical decks still signals,
    // because staleness depends on it.
    const bool cardsChanged = dashboardAssignChanged(m_engineCards, std::move(engineCards));
    const bool listChanged = dashboardAssignChanged(m_recommendations, std::move(recommendations));
    const bool requestChanged = dashboardAssignChanged(m_lastGeneratedRequest, std::optional(request));
    if (cardsChanged || listChanged || requestChanged) {
        emit recommendationsChanged();
    }
}

bool DecksDashboardViewModel::canGenerate() const
{
    return m_dependencies && m_dependencies->recommender && m_dependencies->recommender->available();
}

// Returns a copy, which stays usable after the list is replaced, or nullopt for an unknown id.
std::optional<DeckRecommendation> DecksDashboardViewModel::recommendation(const std::string& id) const
{
    const auto found = std::find_if(m_recommendations.begin(), m_recommendations.end(),
                                    [&](const DeckRecommendation& entry) { return entry.id == id; });
    return found == m_recommendations.end() ? std::nullopt : std::optional(*found);
}

// ---- Requests ----

bool DecksDashboardViewModel::usesOwnedScoring() const
{
    // The collection pool forces owned scoring: with that pool and the preference off, the result
    // is still true.
    return m_candidatePool == DeckCandidatePool::collection || m_preferOwnedCards;
}

// Settings without effect are normalised, so they cannot make two requests differ. With the
// collection pool, changing the limit or the owned preference yields an equal request.
DeckRecommendationRequest DecksDashboardViewModel::currentRequest() const
{
    DeckRecommendationRequest request;
    request.formatID = m_formatID;
    request.goal = m_goal;
    request.candidatePool = m_candidatePool;
    request.preferOwnedCards = usesOwnedScoring();
    request.maximumMissingCards =
        m_candidatePool == DeckCandidatePool::eligibleCatalog ? m_missingLimit : DeckMissingCardLimit::none;
    request.pokemonType = m_pokemonType;
    request.buildAroundCardID = m_buildAroundCardID;
    request.beginnerComplexity = m_goal == DeckRecommendationGoal::beginnerFriendly;
    return request;
}

// False until something was generated. Afterwards the comparison is by value: switching the goal
// away makes the result stale, and switching it back makes it current again.
bool DecksDashboardViewModel::recommendationStale() const
{
    return m_hasGenerated && (!m_lastGeneratedRequest || *m_lastGeneratedRequest != currentRequest());
}

// ---- Presentation ----

const DeckEngineCard* DecksDashboardViewModel::engineCard(const BattleDeckCard& card) const
{
    // A card without a catalog id has no engine data. A non-null result points into m_engineCards
    // and must not be kept across publishRecommendations(), which can replace the map.
    if (!card.cardID) {
        return nullptr;
    }
    const auto found = m_engineCards.find(*card.cardID);
    return found == m_engineCards.end() ? nullptr : &found->second;
}

std::vector<PokemonTypeClassification> DecksDashboardViewModel::identityTypes() const
{
    return m_recommendations.empty() ? std::vector<PokemonTypeClassification>()
                                     : orderedTypes(m_recommendations.front().deck);
}

// Lists types in order of first appearance, ignoring copy counts. Cards with types A, then B and
// A, then C give A, B, C. Families other than Pokémon and energy are skipped, as are cards without
// engine data.
std::vector<PokemonTypeClassification> DecksDashboardViewModel::orderedTypes(const BattleDeck& deck) const
{
    std::vector<PokemonTypeClassification> result;
    for (const BattleDeckCard& card : deck.cards) {
        if (card.family != CardFamily::pokemon && card.family != CardFamily::energy) {
            continue;
        }
        const DeckEngineCard* engine = engineCard(card);
        if (!engine) {
            continue;
        }
        for (const PokemonTypeClassification type : engine->types) {
            if (std::find(result.begin(), result.end(), type) == result.end()) {
                result.push_back(type);
            }
        }
    }
    return result;
}

std::vector<PokemonTypeClassification> DecksDashboardViewModel::types(const BattleDeckCard& card) const
{
    const DeckEngineCard* engine = engineCard(card);
    return engine ? engine->types : std::vector<PokemonTypeClassification>();
}

std::optional<std::string> DecksDashboardViewModel::setLine(const BattleDeckCard& card) const
{
    const DeckEngineCard* engine = engineCard(card);
    if (!engine) {
        return std::nullopt;
    }
    return deckSetLine(engine->setName, engine->collectorNumber);
}

CardArtworkRef DecksDashboardViewModel::artwork(const BattleDeckCard& card) const
{
    CardArtworkRef artwork;
    // The generic placeholder remains when the card has no id, no engine data or no types.
    // Trainers are tested first, so their placeholder wins over a type symbol.
    artwork.missingPlaceholder = MissingCatalogArtworkPlaceholder::generic();
    if (!card.cardID) {
        return artwork;
    }
    artwork.catalogRelativePath = ImageCacheManager::relativePath(*card.cardID, ImageKind::cardSmall);
    artwork.siblingCatalogRelativePath = ImageCacheManager::relativePath(*card.cardID, ImageKind::cardLarge);
    if (card.family == CardFamily::trainer) {
        artwork.missingPlaceholder = MissingCatalogArtworkPlaceholder::trainer();
    } else if (const DeckEngineCard* engine = engineCard(card); engine && !engine->types.empty()) {
        artwork.missingPlaceholder = MissingCatalogArtworkPlaceholder::typeSymbol(engine->types.front());
    }
    return artwork;
}

// Zero means either no owned copies or no engine data. The count dates from the last published
// run, not from the current collection.
std::int64_t DecksDashboardViewModel::engineOwned(const BattleDeckCard& card) const
{
    const DeckEngineCard* engine = engineCard(card);
    return engine ? engine->owned : 0;
}

} // namespace tessavane
