#pragma once

#include "data/repositories/deck_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/decks/deck_screen_dependencies.h"
#include "foundation/errors/app_error.h"
#include "services/decks/deck_rules_engine.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace tessavane::testing {

// The deck store over the fixture's database, with reads that a test can make fail or replace.
class ScriptedDeckRepository final : public DeckRepository {
    template <typename Call> auto guarded(Call call)
    {
        if (refuseAll) {
            throw AppError::database("decks refused");
        }
        return call();
    }

public:
    explicit ScriptedDeckRepository(std::shared_ptr<SQLiteDatabase> database)
        : m_store(std::move(database),
                  [](const BattleDeck& deck, const BattleFormat& format, const DeckOwnershipSnapshot& owned) {
                      return DeckRulesEngine().validate(deck, format, owned).status;
                  })
    {
    }

    // Every call throws.
    std::atomic_bool refuseAll = false;
    std::atomic_bool refuseCandidates = false;
    std::atomic_int upserts = 0;
    std::atomic_int formatListReads = 0;
    // Replaces the candidate query when set.
    std::function<std::vector<DeckEngineCard>()> candidates;

    std::vector<BattleFormat> battleFormats() override
    {
        ++formatListReads;
        return guarded([&] { return m_store.battleFormats(); });
    }
    std::optional<BattleFormat> battleFormat(const BattleFormatID& id) override
    {
        return guarded([&] { return m_store.battleFormat(id); });
    }
    std::optional<BattleDeck> battleDeck(const BattleDeckID& id) override
    {
        return guarded([&] { return m_store.battleDeck(id); });
    }
    void upsertBattleDeck(const BattleDeck& deck, bool enqueueSync) override
    {
        guarded([&] {
            m_store.upsertBattleDeck(deck, enqueueSync);
            ++upserts;
        });
    }
    BattleDeckID duplicateBattleDeck(const BattleDeckID& id) override
    {
        return guarded([&] { return m_store.duplicateBattleDeck(id); });
    }
    void deleteBattleDeck(const BattleDeckID& id, bool enqueueSync) override
    {
        guarded([&] { m_store.deleteBattleDeck(id, enqueueSync); });
    }
    void setFavorite(const BattleDeckID& id, bool isFavorite) override
    {
        guarded([&] { m_store.setFavorite(id, isFavorite); });
    }
    std::vector<BattleDeckSummary> battleDeckSummaries() override
    {
        return guarded([&] { return m_store.battleDeckSummaries(); });
    }
    std::vector<BattleDeckSummary> decksContaining(const CardID& cardID) override
    {
        return guarded([&] { return m_store.decksContaining(cardID); });
    }
    DeckOwnershipSnapshot deckOwnershipSnapshot() override
    {
        return guarded([&] { return m_store.deckOwnershipSnapshot(); });
    }
    std::optional<GameplayIdentityID> gameplayIdentityID(const CardID& cardID) override
    {
        return guarded([&] { return m_store.gameplayIdentityID(cardID); });
    }
    std::vector<DeckEngineCard> recommendationCandidates(const BattleFormat& format, DeckCandidatePool pool,
                                                         const std::vector<CardID>& extraCardIDs,
                                                         const CancellationToken& cancellation) override
    {
        return guarded([&] {
            if (refuseCandidates) {
                throw AppError::database("candidates refused");
            }
            return candidates ? candidates()
                              : m_store.recommendationCandidates(format, pool, extraCardIDs, cancellation);
        });
    }
    std::map<std::string, double> competitiveArchetypeBoosts(const BattleFormatID& formatID) override
    {
        return guarded([&] { return m_store.competitiveArchetypeBoosts(formatID); });
    }
    std::optional<Timestamp> competitiveLastSuccess(const BattleFormatID& formatID) override
    {
        return guarded([&] { return m_store.competitiveLastSuccess(formatID); });
    }

private:
    StoreDeckRepository m_store;
};

// Answers with the recommendations a test gives for each goal, and notes the thread it ran on.
class RecordingRecommender final : public DeckRecommending {
public:
    bool available() const override { return true; }
    std::vector<DeckRecommendation> recommend(const DeckRecommendationRequest& request, const BattleFormat&,
                                              const std::vector<DeckEngineCard>&, const std::map<std::string, double>&,
                                              const CancellationToken&) override
    {
        const std::lock_guard lock(m_mutex);
        ++calls;
        ranOnMainThread = ranOnMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        lastRequest = request;
        return answer ? answer(request) : std::vector<DeckRecommendation>();
    }

    std::function<std::vector<DeckRecommendation>(const DeckRecommendationRequest&)> answer;
    int calls = 0;
    bool ranOnMainThread = false;
    std::optional<DeckRecommendationRequest> lastRequest;

private:
    std::mutex m_mutex;
};

// Runs the task to its end and gives what it threw; QCoro::waitFor alone never returns from a task that throws.
inline std::exception_ptr deckTaskFailure(QCoro::Task<void> task)
{
    std::exception_ptr failure;
    auto waiting = [](QCoro::Task<void> awaited, std::exception_ptr& caught) -> QCoro::Task<void> {
        try {
            co_await std::move(awaited);
        } catch (...) {
            caught = std::current_exception();
        }
    }(std::move(task), failure);
    QCoro::waitFor(std::move(waiting));
    return failure;
}

// The small catalog behind the deck screens, with a scripted deck repository and a recording engine.
class DeckScreenFixture {
public:
    DeckScreenFixture()
        : decks(std::make_shared<ScriptedDeckRepository>(base.database))
        , recommender(std::make_shared<RecordingRecommender>())
        , catalogStore(std::make_shared<CatalogStore>(base.catalog.database()))
    {
    }

    DeckScreenDependencies dependencies()
    {
        DeckScreenDependencies result;
        result.decks = decks;
        result.store = std::shared_ptr<SQLiteCardRepository>(std::shared_ptr<void>(), &base.repository);
        result.database = base.database;
        result.recommender = recommender;
        result.now = [this] { return now; };
        return result;
    }

    SQLiteDatabase& database() { return base.catalog.database(); }

    CollectionItemModelFixture base;
    std::shared_ptr<ScriptedDeckRepository> decks;
    std::shared_ptr<RecordingRecommender> recommender;
    std::shared_ptr<CatalogStore> catalogStore;
    Timestamp now = Timestamp(std::chrono::system_clock::now());
};

} // namespace tessavane::testing
