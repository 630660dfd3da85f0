#pragma once

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/pricing/pricing_page_view_model.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "services/pricing/collection_missing_price_refreshing.h"
#include "services/pricing/pricing_page_repository.h"
#include "support/held_workers.h"

#include <QTest>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace tessavane::testing {

// The page's reads of the real facade, recorded; a kind of read can be held until the test releases each call.
class GatedPricingPageRepository final : public PricingPageRepository {
public:
    enum class Read { settings, ledger, missing };

    explicit GatedPricingPageRepository(std::shared_ptr<PricingPageRepository> target)
        : m_target(std::move(target))
    {
    }

    void hold(Read read)
    {
        std::lock_guard lock(m_mutex);
        // A hold is not lifted again: from here on, each call of this kind needs a release with
        // its own number.
        m_held.insert(read);
    }
    // Lets the call with this number (from 0, per kind) return.
    void release(Read read, int call)
    {
        std::lock_guard lock(m_mutex);
        // The pair stays in the set, so a release may come before its call: that call then passes
        // without waiting.
        m_released.insert({read, call});
        // Calls of different kinds and numbers share one condition variable. All are woken, and
        // each checks for its own pair.
        m_changed.notify_all();
    }
    // Counts the calls that have reached the gate, including those still held. Tests poll it to
    // learn that a read is under way.
    int calls(Read read) const
    {
        std::lock_guard lock(m_mutex);
        return m_calls.contains(read) ? m_calls.at(read) : 0;
    }
    std::vector<CatalogMissingPriceQuery> queries() const
    {
        std::lock_guard lock(m_mutex);
        return m_queries;
    }
    // The next ledger reads answer these instead of the facade.
    void answerLedgers(std::vector<CollectionPricingLedger> ledgers)
    {
        std::lock_guard lock(m_mutex);
        // Replaces scripted ledgers not yet used. When the queue has run empty, reads answer from
        // the facade again.
        m_ledgers.assign(ledgers.begin(), ledgers.end());
    }

    std::int64_t itemsPerPage() override
    {
        // Waits before reading, so a held call returns the value as of its release. The two reads
        // below fetch first and wait afterwards.
        wait(Read::settings);
        return m_target->itemsPerPage();
    }
    CollectionPricingLedger collectionPricingLedger() override
    {
        // Read before the lock is taken, so the database is not queried under the mutex. It runs
        // even when a scripted ledger then replaces the answer.
        auto ledger = m_target->collectionPricingLedger();
        std::unique_lock lock(m_mutex);
        // Numbered and answered in one step, so call n gets the n-th scripted ledger.
        if (!m_ledgers.empty()) {
            ledger = m_ledgers.front();
            m_ledgers.pop_front();
        }
        waitLocked(lock, Read::ledger);
        return ledger;
    }
    CatalogMissingPricePage missingCatalogPrices(const CatalogMissingPriceQuery& query) override
    {
        {
            // The inner block ends the lock before wait() takes the same mutex, which is not
            // recursive. The query is recorded ahead of the count, so a test that sees the call
            // can also see its query.
            std::lock_guard lock(m_mutex);
            m_queries.push_back(query);
        }
        // The page is fixed before the hold, so a call released late delivers what the catalog
        // held when it was made.
        auto page = m_target->missingCatalogPrices(query);
        wait(Read::missing);
        return page;
    }
    // Passed straight on: writes are neither counted nor held.
    void persistPageSize(std::int64_t size) override { m_target->persistPageSize(size); }

private:
    void wait(Read read)
    {
        std::unique_lock lock(m_mutex);
        waitLocked(lock, read);
    }
    // The caller must already own the lock, so that numbering a call and whatever it did just
    // before form one step.
    void waitLocked(std::unique_lock<std::mutex>& lock, Read read)
    {
        // The number is the count before the increment: the first call is 0 and makes calls()
        // return 1.
        const int call = m_calls[read]++;
        if (m_held.contains(read)) {
            waitOutsideThePool(m_changed, lock, [&] { return m_released.contains({read, call}); });
        }
    }

    std::shared_ptr<PricingPageRepository> m_target;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<Read> m_held;
    std::set<std::pair<Read, int>> m_released;
    std::map<Read, int> m_calls;
    std::vector<CatalogMissingPriceQuery> m_queries;
    std::deque<CollectionPricingLedger> m_ledgers;
};

// A price build whose snapshot the test sets; counts the controls.
class ScriptedPriceBuild final : public CatalogPriceBuildControls {
public:
    // Counts and nothing more: the snapshot's status stays as it is, while resume, pause and stop
    // below also set it.
    void start() override { ++starts; }
    void resume() override
    {
        // The counters are atomic and change outside the lock, so a test can read them while a
        // worker calls a control.
        ++resumes;
        std::lock_guard lock(m_mutex);
        m_snapshot.record.status = CatalogPriceBuildStatus::running;
    }
    void pause() override
    {
        ++pauses;
        std::lock_guard lock(m_mutex);
        m_snapshot.record.status = CatalogPriceBuildStatus::paused;
    }
    void stop() override
    {
        ++stops;
        std::lock_guard lock(m_mutex);
        m_snapshot.record.status = CatalogPriceBuildStatus::stopped;
    }
    CatalogPriceBuildSnapshot currentSnapshot() const override
    {
        std::lock_guard lock(m_mutex);
        return m_snapshot;
    }
    // Stands for the store read.
    CatalogPriceBuildSnapshot refreshedSnapshot() override
    {
        // Returns the same snapshot as currentSnapshot(); the count is what tells the two apart.
        ++refreshes;
        std::lock_guard lock(m_mutex);
        return m_snapshot;
    }
    // Replaces the whole snapshot, including a status that a control has set since.
    void setSnapshot(CatalogPriceBuildSnapshot snapshot)
    {
        std::lock_guard lock(m_mutex);
        m_snapshot = std::move(snapshot);
    }

    std::atomic<int> starts = 0;
    std::atomic<int> resumes = 0;
    std::atomic<int> pauses = 0;
    std::atomic<int> stops = 0;
    std::atomic<int> refreshes = 0;

private:
    mutable std::mutex m_mutex;
    CatalogPriceBuildSnapshot m_snapshot = CatalogPriceBuildSnapshot::idle();
};

// A collection refresh that ends with the progress the test set.
class ScriptedCollectionRefresh final : public CollectionMissingPriceRefreshing {
public:
    // Returns at once and leaves the progress alone, so a test sets the final progress before it
    // starts the refresh.
    void refreshMissingCollection() override { ++runs; }
    PricingRefreshProgress progress() const override
    {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }
    void setProgress(PricingRefreshProgress progress)
    {
        std::lock_guard lock(m_mutex);
        m_progress = progress;
    }

    std::atomic<int> runs = 0;

private:
    mutable std::mutex m_mutex;
    PricingRefreshProgress m_progress;
};

// The small catalog behind the pricing page's model: the facade's reads through a gate, a scripted build and
// collection refresh.
class PricingPageFixture {
public:
    PricingPageFixture()
        : store(std::shared_ptr<SQLiteCardRepository>(std::shared_ptr<void>(), &items.repository))
        , repository(std::make_shared<GatedPricingPageRepository>(
              std::make_shared<FacadePricingPageRepository>(store->pricing(), store->settings(), items.database)))
        , build(std::make_shared<ScriptedPriceBuild>())
        , refresh(std::make_shared<ScriptedCollectionRefresh>())
    {
    }

    // The pointers are shared, so what a test sets later is seen by a model already made. A test
    // may swap one member before it makes the model.
    PricingPageDependencies dependencies() const
    {
        PricingPageDependencies result;
        result.repository = repository;
        result.priceBuild = build;
        result.collectionRefresh = refresh;
        return result;
    }

    // `count` catalog cards without variants and without prices in the base set.
    void addUnpricedCards(int count)
    {
        // Needs a count of at least 1, because row 1 is produced before the bound is tested. A
        // count of 3 gives card.extra-1 to card.extra-3. Numbering starts at 1 on each call, so a
        // second call would repeat the ids.
        items.catalog.database().execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
            ") INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, supertype, "
            "created_at, updated_at) SELECT 'card.extra-' || i, 'tcgdex', 'extra-' || i, 'set.tcgdex.base1', "
            "'Extra ' || i, i, 'Pokemon', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
    }

    void storeItemsPerPage(std::int64_t size)
    {
        // Stores the size as given, even one the page does not offer, so that tests can check how
        // the page treats it.
        items.saveSettings([size](AppSettings& settings) { settings.itemsPerPage = size; });
    }

    // Must stay the first member: members are built in the order they are declared, and the store
    // and repository below are made from it.
    CollectionItemModelFixture items;
    std::shared_ptr<SQLiteCardRepository> store;
    std::shared_ptr<GatedPricingPageRepository> repository;
    std::shared_ptr<ScriptedPriceBuild> build;
    std::shared_ptr<ScriptedCollectionRefresh> refresh;
};

// Builds a ledger whose counts agree: 3 missing and 9 priced make 12 owned. Rows are made for the
// missing items alone; priced ones exist just as a number.
inline CollectionPricingLedger pricingLedgerWithMissing(std::int64_t missing, std::int64_t priced = 0)
{
    CollectionPricingLedger ledger;
    ledger.summary.currency = "USD";
    ledger.summary.missingItemCount = missing;
    ledger.summary.pricedItemCount = priced;
    ledger.summary.ownedItemCount = missing + priced;
    for (std::int64_t index = 0; index < missing; ++index) {
        CollectionPricingLedgerRow row;
        row.id = CollectionItemID("missing-" + std::to_string(index));
        row.title = "Missing " + std::to_string(index);
        row.currency = "USD";
        ledger.missingRows.push_back(row);
    }
    return ledger;
}

} // namespace tessavane::testing
