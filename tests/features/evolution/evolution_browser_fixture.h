/*
 * Puts a real catalog database behind a repository wrapper that counts loads and searches and can
 * delay, replace or fail calls, so a test can decide when and how a load or save ends. The fixture
 * chains the stores into the store repository, that into the wrapper, and hands the wrapper out
 * with the load coordinator and the notification center. The wrapper's switches share one mutex
 * with the load path, because a test changes them while a load is waiting. Two generators build
 * indexes and search results without the database.
 */
#pragma once

#include "data/stores/catalog/catalog_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/support/catalog_fixture.h"
#include "features/evolution/evolution_browser_repository.h"
#include "foundation/notifications/notification_center.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"
#include "models/evolution/evolution_set_chain_builder.h"

#include <QTest>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tessavane::testing {

// The browser's reads of a real database, counted; a load can be held until the test lets it go, and loads or
// saves can be made to fail.
class ScriptedEvolutionBrowserRepository final : public EvolutionBrowserRepository {
public:
    explicit ScriptedEvolutionBrowserRepository(std::shared_ptr<EvolutionBrowserRepository> target)
        : m_target(std::move(target))
    {
    }

    void holdLoads()
    {
        std::lock_guard lock(m_mutex);
        m_holdLoads = true;
    }
    void releaseLoads()
    {
        std::lock_guard lock(m_mutex);
        m_holdLoads = false;
        m_changed.notify_all();
    }
    // The failure stays in force for later loads until it is replaced; a null pointer clears it.
    void failLoads(std::exception_ptr failure)
    {
        std::lock_guard lock(m_mutex);
        m_loadFailure = std::move(failure);
    }
    // The loads answer this index instead of the database's; none goes back to the database.
    void answerIndex(std::optional<EvolutionCatalogIndex> index)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(index);
    }
    void failSaves(std::exception_ptr failure)
    {
        std::lock_guard lock(m_mutex);
        m_saveFailure = std::move(failure);
    }

    EvolutionCatalogIndex loadEvolutionCatalog() override
    {
        // Counted before the wait, so a test can see that a held load has begun and is now
        // blocked.
        ++loadsStarted;
        std::unique_lock lock(m_mutex);
        // The wait gives up the mutex while it sleeps, which lets releaseLoads get in. The
        // switches are read after it, so a failure or answer set during the hold still applies;
        // the failure wins over the answer.
        m_changed.wait(lock, [this] { return !m_holdLoads; });
        if (m_loadFailure) {
            std::rethrow_exception(m_loadFailure);
        }
        if (m_answer) {
            return *m_answer;
        }
        // The real read runs unlocked, so the setters need not wait for the database.
        lock.unlock();
        return m_target->loadEvolutionCatalog();
    }
    std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery& query) override
    {
        ++searches;
        {
            std::lock_guard lock(m_mutex);
            // Tests read this field without the lock, so they do it after the search has been
            // awaited.
            lastSearch = query;
        }
        return m_target->searchCardsByName(query);
    }
    bool userEvolutionChainIsCatalogVerified(const std::vector<CardID>& cardIDs) override
    {
        return m_target->userEvolutionChainIsCatalogVerified(cardIDs);
    }
    std::string saveUserEvolutionChain(const UserEvolutionChainDraft& draft) override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_saveFailure) {
                std::rethrow_exception(m_saveFailure);
            }
        }
        return m_target->saveUserEvolutionChain(draft);
    }

    std::atomic<int> loadsStarted = 0;
    std::atomic<int> searches = 0;
    CatalogNameSearchQuery lastSearch;

private:
    std::shared_ptr<EvolutionBrowserRepository> m_target;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holdLoads = false;
    std::exception_ptr m_loadFailure;
    std::exception_ptr m_saveFailure;
    std::optional<EvolutionCatalogIndex> m_answer;
};

// The small catalog with the Base Set's Charmander line: two boards (Charmander to Charizard, Pikachu to Raichu).
struct EvolutionBrowserFixture {
    // The body runs once the members below exist; the stores are built first and find these rows
    // when they read later.
    EvolutionBrowserFixture() { addBaseSetCharmanderLine(catalog.database()); }

    // The pointers lead into this fixture, so it must outlive the view models built from them.
    EvolutionBrowserDependencies dependencies() { return {repository, &loads, &notifications}; }
    SQLiteDatabase& database() { return catalog.database(); }

    // Declaration order matters: the stores take this database and the repository takes the
    // stores, and destruction runs the other way round.
    CatalogFixture catalog;
    EvolutionStore evolution{catalog.database()};
    CatalogStore search{catalog.database()};
    std::shared_ptr<ScriptedEvolutionBrowserRepository> repository =
        std::make_shared<ScriptedEvolutionBrowserRepository>(
            std::make_shared<StoreEvolutionBrowserRepository>(evolution, search));
    EvolutionCatalogLoadCoordinator loads;
    NotificationCenter notifications;
};

// `count` two-stage families in one set, their Basics owned when `owned`; each a Basic and its Stage 1 named after
// the family's number in letters, so names never share a species.
inline EvolutionCatalogIndex twoStageFamilies(int count, bool owned = false)
{
    std::vector<EvolutionCardRecord> cards;
    for (int family = 0; family < count; ++family) {
        std::string letters;
        // Base 26 digits, lowest first. Adding 26 gives at least two letters: family 0 becomes 26
        // and yields "ab", family 1 yields "bb", family 26 yields "ac".
        for (int rest = family + 26; rest > 0; rest /= 26) {
            letters += static_cast<char>('a' + rest % 26);
        }
        const std::string basic = "Mon" + letters;
        for (int stage = 0; stage < 2; ++stage) {
            EvolutionCardRecord card;
            // Numbers run on across families: family 0 takes 1 and 2, family 1 takes 3 and 4, so
            // no card or species ID repeats.
            const std::string number = std::to_string(family * 2 + stage + 1);
            card.id = CardID("card.gen.s1-" + number);
            card.pokemonID = PokemonID("pokemon.gen." + number);
            card.name = stage == 0 ? basic : basic + "evo";
            card.collectorNumber = number;
            card.setID = SetID("set.gen");
            card.setName = "Generated Set";
            card.seriesID = SeriesID("series.gen");
            card.seriesName = "Generated Series";
            card.printedStage = stage == 0 ? "Basic" : "Stage 1";
            if (stage == 1) {
                card.evolvesFrom = basic;
            }
            card.ownedQuantity = owned && stage == 0 ? 1 : 0;
            cards.push_back(std::move(card));
        }
    }
    return EvolutionCatalogIndex(EvolutionSetChainBuilder::families(cards), cards, 0);
}

// A catalog summary as the name search gives it, for the editor's picks.
inline CatalogCardSummary evolutionSearchCard(const char* id, const char* name, const char* setID)
{
    CatalogCardSummary card;
    card.id = CardID(id);
    card.name = name;
    card.setID = SetID(setID);
    card.setName = setID;
    return card;
}

inline bool evolutionEventually(const std::function<bool()>& condition)
{
    // Gives up with false after ten seconds. Qt events are processed while it waits, so queued
    // results can still arrive.
    return QTest::qWaitFor(condition, 10000);
}

} // namespace tessavane::testing
