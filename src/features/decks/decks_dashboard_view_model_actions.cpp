/*
 * Carries out the Decks page's loading, generation and library actions as coroutines that start on
 * the main thread, hand copies of what they need to a worker, and publish through the setters
 * after resuming. The view model can be destroyed during any wait, so a QPointer taken beforehand
 * is tested before members are touched again. Generation also compares its number with
 * m_generation and checks its token after each wait, which keeps a superseded run from publishing.
 * Library writes finish before the saved list is read again, and a failing write throws past that
 * reload.
 */
#include "data/providers/competitive/competitive_deck_provider.h"
#include "data/repositories/deck_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_wishlist_repository.h"
#include "features/decks/deck_library_writes.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"
#include "services/decks/competitive_meta_service.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <chrono>
#include <unordered_set>

namespace tessavane {
namespace {

// Runs one read and turns any exception into Value{}: an empty list, 0 or nullopt. The caller
// cannot tell a failed read from an empty one.
template <typename Value, typename Read> Value dashboardOrEmpty(Read read)
{
    try {
        return read();
    } catch (...) {
        return Value{};
    }
}

// Keeps just the candidates that some recommended deck names by card id. Deck lines without an id
// are skipped, and for duplicate candidates the first one stays, because emplace does not replace.
std::unordered_map<CardID, DeckEngineCard>
dashboardUsedEngineCards(const std::vector<DeckRecommendation>& recommendations, std::vector<DeckEngineCard> candidates)
{
    std::unordered_set<CardID> used;
    for (const DeckRecommendation& recommendation : recommendations) {
        for (const BattleDeckCard& line : recommendation.deck.cards) {
            if (line.cardID) {
                used.insert(*line.cardID);
            }
        }
    }
    std::unordered_map<CardID, DeckEngineCard> result;
    for (DeckEngineCard& candidate : candidates) {
        if (used.contains(candidate.cardID)) {
            // The id is copied out before the candidate is moved, so the key never depends on a
            // moved-from object.
            const CardID id = candidate.cardID;
            result.emplace(id, std::move(candidate));
        }
    }
    return result;
}

} // namespace

// ---- Loading ----

QCoro::Task<void> DecksDashboardViewModel::load()
{
    if (!m_dependencies) {
        co_return;
    }
    const QPointer<DecksDashboardViewModel> self(this);
    struct Reads {
        std::vector<BattleFormat> formats;
        std::vector<BattleDeckSummary> saved;
        std::int64_t copies = 0;
    };
    // Each read is wrapped on its own, so a failure in one still leaves the results of the other
    // two.
    auto work1 = onWorker([decks = m_dependencies->decks] {
        Reads result;
        result.formats = dashboardOrEmpty<std::vector<BattleFormat>>([&] { return decks->battleFormats(); });
        result.saved = dashboardOrEmpty<std::vector<BattleDeckSummary>>([&] { return decks->battleDeckSummaries(); });
        result.copies =
            dashboardOrEmpty<std::int64_t>([&] { return decks->deckOwnershipSnapshot().totalOwnedCopies(); });
        return result;
    });
    const Reads reads = co_await std::move(work1);
    // The pointer is null once the object has been destroyed during the wait; the frame lives on,
    // but members are gone.
    if (!self) {
        co_return;
    }
    setFormats(reads.formats);
    setSaved(reads.saved);
    setCollectionCopyCount(reads.copies);
    co_await loadBuildAroundCard();
    if (!self) {
        co_return;
    }
    co_await loadCompetitiveFreshness();
}

// Dereferences m_dependencies without a test when a card is set, so the caller must have checked
// it, as load() does.
QCoro::Task<void> DecksDashboardViewModel::loadBuildAroundCard()
{
    // Without a card the old detail is cleared, so it cannot outlast the selection it belonged to.
    if (!m_buildAroundCardID) {
        setBuildAroundDetail(std::nullopt);
        co_return;
    }
    const QPointer<DecksDashboardViewModel> self(this);
    auto work2 = onWorker([store = m_dependencies->store, card = *m_buildAroundCardID] {
        return dashboardOrEmpty<std::optional<CatalogCardDetail>>([&] { return store->catalog()->card(card); });
    });
    auto detail = co_await std::move(work2);
    if (self) {
        setBuildAroundDetail(std::move(detail));
    }
}

QCoro::Task<void> DecksDashboardViewModel::loadCompetitiveFreshness()
{
    if (!m_dependencies) {
        co_return;
    }
    const QPointer<DecksDashboardViewModel> self(this);
    auto work3 = onWorker([decks = m_dependencies->decks, format = m_formatID] {
        return dashboardOrEmpty<std::optional<Timestamp>>([&] { return decks->competitiveLastSuccess(format); });
    });
    const auto last = co_await std::move(work3);
    if (!self) {
        co_return;
    }
    // With no recorded success there is no age to judge: the timestamp is absent and the data does
    // not count as stale.
    if (!last) {
        setFreshness(std::nullopt, false);
        co_return;
    }
    const auto age = m_dependencies->now() - *last;
    // The comparison is strict. The limit of 1'209'600 seconds is 14 days: data exactly 14 days
    // old is still fresh, and one second more makes it stale.
    setFreshness(last, age > std::chrono::seconds(staleAfterSeconds));
}

QCoro::Task<void> DecksDashboardViewModel::refreshCompetitive()
{
    if (m_isRefreshingMeta || !m_dependencies) {
        co_return;
    }
    // Set before the first wait, so a second call made while this one is suspended meets the guard
    // above and returns.
    setRefreshingMeta(true);
    const QPointer<DecksDashboardViewModel> self(this);
    // Carries the outcome past the handler, so that self is tested before either result touches a
    // member.
    bool refreshed = false;
    try {
        const auto provider =
            m_dependencies->makeCompetitiveProvider ? m_dependencies->makeCompetitiveProvider() : nullptr;
        // A missing factory and a factory that returns null end alike: the throw lands in the
        // handler below and becomes the generic error message.
        if (!provider) {
            throw AppError::featureUnavailable();
        }
        auto work4 = onWorker([database = m_dependencies->database, provider, format = m_formatID] {
            CompetitiveMetaService(database, provider).refresh(format);
        });
        co_await std::move(work4);
        refreshed = true;
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    if (refreshed) {
        co_await loadCompetitiveFreshness();
        if (!self) {
            co_return;
        }
    } else {
        setErrorMessage(L10n::text("error.generic"));
    }
    // Cleared last, so another refresh cannot begin until the new freshness or the error has been
    // published.
    setRefreshingMeta(false);
}

// ---- Generation ----

QCoro::Task<void> DecksDashboardViewModel::generateDeck()
{
    // The older run is told to stop, and raising the number makes it outdated even if its worker
    // finishes before noticing the cancellation.
    if (m_running) {
        m_running->cancel();
    }
    const std::int64_t generation = ++m_generation;
    const CancellationToken cancellation;
    m_running = cancellation;
    const QPointer<DecksDashboardViewModel> self(this);
    // The request is captured here, so later changes to the configuration do not affect this run.
    auto running = runRecommendations(currentRequest(), generation, cancellation);
    co_await std::move(running);
    // Only the newest run may drop the token. If run 1 ends after run 2 began, m_generation is 2,
    // and resetting here would discard the token needed to cancel run 2.
    if (self && isCurrent(generation)) {
        m_running.reset();
    }
}

void DecksDashboardViewModel::cancelGeneration()
{
    if (m_running) {
        m_running->cancel();
        m_running.reset();
    }
    // Raised even when nothing runs. The outdated run will not touch the progress any more, so it
    // is cleared here.
    ++m_generation;
    setProgress(std::nullopt);
}

QCoro::Task<void> DecksDashboardViewModel::runRecommendations(DeckRecommendationRequest request,
                                                              std::int64_t generation, CancellationToken cancellation)
{
    const QPointer<DecksDashboardViewModel> self(this);
    // Tests self first, because isCurrent() reads a member. Must be asked again after every wait,
    // since each one lets a newer run, a cancellation or destruction happen.
    const auto current = [&] { return self && isCurrent(generation) && !cancellation.isCancelled(); };
    if (!current() || !m_dependencies) {
        co_return;
    }
    setProgress("decks.analyzing");
    setErrorMessage(std::nullopt);
    const auto decks = m_dependencies->decks;
    const auto recommender = m_dependencies->recommender;
    std::vector<DeckEngineCard> candidates;
    BattleFormat format;
    try {
        // An id the store does not know gets the fallback rules instead of ending the run.
        auto work5 = onWorker([decks, id = request.formatID] {
            return decks->battleFormat(id).value_or(BattleFormatRules::fallback(id));
        });
        format = co_await std::move(work5);
        if (!current()) {
            co_return;
        }
        setProgress("decks.matching");
        std::vector<CardID> extras;
        if (request.buildAroundCardID) {
            extras.push_back(*request.buildAroundCardID);
        }
        auto work6 = onWorker([decks, format, pool = request.candidatePool, extras, cancellation] {
            return decks->recommendationCandidates(format, pool, extras, cancellation);
        });
        candidates = co_await std::move(work6);
    } catch (const CancellationError&) {
        co_return;
    } catch (...) {
        // A failed load counts as a finished generation: the old recommendations go, the error is
        // shown and the progress ends. An outdated run skips all of this.
        if (current()) {
            m_recommendations.clear();
            emit recommendationsChanged();
            setErrorMessage(L10n::text("error.generic"));
            setHasGenerated(true);
            setProgress(std::nullopt);
        }
        co_return;
    }
    if (!current()) {
        co_return;
    }
    setProgress("decks.optimizing");
    // The boosts are optional: if this read fails the map is empty and the engine still runs.
    auto work7 = onWorker([decks, id = request.formatID] {
        return dashboardOrEmpty<std::map<std::string, double>>([&] { return decks->competitiveArchetypeBoosts(id); });
    });
    auto boosts = co_await std::move(work7);
    if (!current()) {
        co_return;
    }
    setProgress("decks.checking_legality");
    // The candidates go to the engine and come back with its result, never shared with this thread meanwhile.
    struct Outcome {
        std::vector<DeckRecommendation> recommendations;
        std::vector<DeckEngineCard> candidates;
    };
    // The lambda is mutable so that the candidates can be moved into the result; in a const
    // closure std::move would copy them.
    auto work8 = onWorker([recommender, request, format, candidates = std::move(candidates), boosts = std::move(boosts),
                           cancellation]() mutable {
        Outcome result;
        // Without a recommender the list stays empty, and the run ends with the message for no
        // recommendation.
        if (recommender) {
            result.recommendations = recommender->recommend(request, format, candidates, boosts, cancellation);
        }
        result.candidates = std::move(candidates);
        return result;
    });
    Outcome outcome;
    try {
        outcome = co_await std::move(work8);
    } catch (const CancellationError&) {
        co_return;
    }
    if (!current()) {
        co_return;
    }
    setProgress("decks.evaluating");
    auto engineCards = dashboardUsedEngineCards(outcome.recommendations, std::move(outcome.candidates));
    // Read before the list is moved away on the next line.
    const bool empty = outcome.recommendations.empty();
    // Publishes the request the run started with, which may differ from the present configuration.
    publishRecommendations(std::move(outcome.recommendations), std::move(engineCards), request);
    setHasGenerated(true);
    if (empty) {
        setErrorMessage(L10n::text(request.candidatePool == DeckCandidatePool::collection
                                       ? "decks.no_recommendation_collection"
                                       : "decks.no_recommendation"));
    }
    // The results are already visible here, but the progress remains until the freshness has been
    // read as well.
    co_await loadCompetitiveFreshness();
    if (current()) {
        setProgress(std::nullopt);
    }
}

// ---- Library ----

QCoro::Task<void> DecksDashboardViewModel::reloadSaved()
{
    const QPointer<DecksDashboardViewModel> self(this);
    auto work9 = onWorker([decks = m_dependencies->decks] { return decks->battleDeckSummaries(); });
    auto saved = co_await std::move(work9);
    if (self) {
        setSaved(std::move(saved));
    }
}

QCoro::Task<void> DecksDashboardViewModel::save(DeckRecommendation recommendation)
{
    if (!m_dependencies) {
        co_return;
    }
    const QPointer<DecksDashboardViewModel> self(this);
    // The copy to store is built on the main thread as the closure is made; the worker only writes
    // it.
    auto work10 = onWorker([decks = m_dependencies->decks, copy = recommendationDeckCopy(recommendation.deck)] {
        decks->upsertBattleDeck(copy, true);
    });
    co_await std::move(work10);
    if (self) {
        co_await reloadSaved();
    }
}

QCoro::Task<BattleDeckID> DecksDashboardViewModel::createBlankDeck()
{
    if (!m_dependencies) {
        // Throws instead of returning quietly, because there would be no deck id to return.
        throw AppError::featureUnavailable();
    }
    BattleDeck deck;
    deck.id = BattleDeckID(UUID::random().lowercasedString());
    deck.name = L10n::text("decks.new_deck_name");
    deck.formatID = m_formatID;
    deck.source = BattleDeckSource::manual;
    deck.createdAt = m_dependencies->now();
    // Reuses the first clock reading, so a new deck has equal creation and update times.
    deck.updatedAt = deck.createdAt;
    auto work11 = onWorker([decks = m_dependencies->decks, deck] { decks->upsertBattleDeck(deck, true); });
    co_await std::move(work11);
    // Needs no test of self: the deck lives in the coroutine's frame and no member is read after
    // the wait.
    co_return deck.id;
}

QCoro::Task<void> DecksDashboardViewModel::deleteDeck(BattleDeckID id)
{
    if (!m_dependencies) {
        co_return;
    }
    const QPointer<DecksDashboardViewModel> self(this);
    auto work12 = onWorker([decks = m_dependencies->decks, id] { decks->deleteBattleDeck(id, true); });
    co_await std::move(work12);
    if (self) {
        co_await reloadSaved();
    }
}

QCoro::Task<void> DecksDashboardViewModel::duplicate(BattleDeckID id)
{
    if (!m_dependencies) {
        co_return;
    }
    const QPointer<DecksDashboardViewModel> self(this);
    auto work13 = onWorker([decks = m_dependencies->decks, id] { decks->duplicateBattleDeck(id); });
    co_await std::move(work13);
    if (self) {
        co_await reloadSaved();
    }
}

// Stores the value it is given and does not invert the present one, so repeating a call asks for
// the same state.
QCoro::Task<void> DecksDashboardViewModel::toggleFavorite(BattleDeckID id, bool isFavorite)
{
    if (!m_dependencies) {
        co_return;
    }
    const QPointer<DecksDashboardViewModel> self(this);
    auto work14 = onWorker([decks = m_dependencies->decks, id, isFavorite] { decks->setFavorite(id, isFavorite); });
    co_await std::move(work14);
    if (self) {
        co_await reloadSaved();
    }
}

QCoro::Task<void> DecksDashboardViewModel::addMissingToWishlist(std::vector<DeckMissingCard> missing)
{
    if (!m_dependencies) {
        co_return;
    }
    // The list is moved into the closure and no member is used after the wait, so the write does
    // not depend on the page staying open.
    auto work15 = onWorker([store = m_dependencies->store, missing = std::move(missing)] {
        addMissingCardsToWishlist(*store->wishlist(), missing);
    });
    co_await std::move(work15);
}

} // namespace tessavane
