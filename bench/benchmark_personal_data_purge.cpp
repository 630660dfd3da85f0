// The personal-data purge on a large collection against the bare SQL of the same work, both in one run:
// 100,000 copies over 25,000 cards with 1,000 cards of the user's own.
#include "ceilings.h"
#include "data/stores/personal_data/personal_data_purge_store.h"
#include "generated_collection.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {
namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds on the steady clock, so changes to the system time cannot distort a
// figure.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Keeps one filled database and a compact template file made from it. Cases that only read use the
// database itself; the purge destroys its data and so works on copies of the template.
class PurgeFixture {
public:
    PurgeFixture()
        : m_scratch("personal-data-purge")
    {
        auto& db = *m_scratch.database;
        bench::fillGeneratedCollection(db, {});
        // The rows go in parents first, series, then set, then cards, because each refers to the
        // one before. The transaction has to be closed before the VACUUM INTO below, which SQLite
        // refuses inside one.
        db.transaction([&] {
            db.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series.user.mine', "
                       "'user', 'mine', 'Mine');"
                       "INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set.user.mine', "
                       "'user', 'mine', 'series.user.mine', 'Mine');");
            // The number list is a common table expression read here as n with the column i, so
            // the ids run from 'card.user.1' to 'card.user.1000'.
            db.execute(bench::numbersUpTo(1000) +
                       "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                       "supertype, created_at, updated_at) SELECT 'card.user.' || i, 'user', 'u' || i, "
                       "'set.user.mine', 'Mine ' || i, i, 'Pokemon', '2024-01-01', '2024-01-01' FROM n;");
            // Gives the search index a row per card, so that deleting the user's cards has index
            // rows to remove as well.
            db.execute("INSERT INTO cards_fts (card_id, name) SELECT id, name FROM cards;");
        });
        // One self-contained file to copy for every run.
        db.execute("VACUUM INTO '" + templateFile().string() + "';");
    }

    // A fresh copy of the filled file, opened.
    std::unique_ptr<SQLiteDatabase> copy(const std::string& name)
    {
        const auto path = m_scratch.folder() / name;
        // The side files of an earlier copy go too: a leftover write-ahead log next to a fresh
        // database file would not belong to it. Removing a file that does not exist is no error.
        for (const auto* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(path.string() + suffix);
        }
        // copy_file() throws if the target exists, which is the other reason for the removal
        // above. The caller owns the opened copy and has to drop it before asking for the same
        // name again; the loop does so at the end of each iteration.
        std::filesystem::copy_file(templateFile(), path);
        auto database = std::make_unique<SQLiteDatabase>(path);
        database->open();
        return database;
    }

    SQLiteDatabase& db() { return *m_scratch.database; }

private:
    std::filesystem::path templateFile() const { return m_scratch.folder() / "template.sqlite"; }

    bench::ScratchDatabase m_scratch;
};

// Filled on the first call and shared by the cases, so the large collection is generated once per
// run.
PurgeFixture& fixture()
{
    static PurgeFixture shared;
    return shared;
}

// The purge's own deletions as bare statements in one transaction, without its plan, checks or sync books.
void bareDeletes(SQLiteDatabase& db)
{
    // One transaction means one commit for the whole list. The order matters in places: scan
    // history lets go of its items before they are deleted, and the search rows of the user's
    // cards go before the cards, because their subquery still has to find them.
    db.transaction([&] {
        db.execute("UPDATE scan_history SET collection_item_id = NULL WHERE collection_item_id IS NOT NULL;"
                   "DELETE FROM collection_quantity_events; DELETE FROM collection_fts;"
                   "DELETE FROM pending_catalog_links; DELETE FROM pending_parent_links; DELETE FROM asset_transfers;"
                   "DELETE FROM collection_items; DELETE FROM enriched_card_variants;"
                   "DELETE FROM owned_variant_hydration; DELETE FROM deferred_market_observations;"
                   "DELETE FROM user_evolution_chains; DELETE FROM card_images WHERE kind = 'collectionPhoto';"
                   "DELETE FROM collection_card_flags; DELETE FROM price_alerts; DELETE FROM audit_sessions;"
                   "DELETE FROM collection_activity; DELETE FROM collection_valuation_snapshots;"
                   "DELETE FROM import_sessions;"
                   "DELETE FROM collection_locations WHERE id NOT IN ('loc-main', 'loc-unknown');"
                   "DELETE FROM cards_fts WHERE card_id IN (SELECT id FROM cards WHERE primary_provider = 'user');"
                   "DELETE FROM cards WHERE primary_provider = 'user'; DELETE FROM sets WHERE provider = 'user';"
                   "DELETE FROM series WHERE provider = 'user'; DELETE FROM sync_outbox;"
                   "DELETE FROM sync_conflicts; DELETE FROM sync_entity_metadata;");
    });
}

void bareCounts(SQLiteDatabase& db)
{
    // Twelve separate counts, each a statement of its own, as the baseline for
    // personalDataPurgeCounts(). They change nothing, so they can run on the shared database.
    for (const auto* sql : {
             "SELECT COUNT(*) FROM collection_items;",
             "SELECT COUNT(*) FROM collection_locations WHERE id NOT IN ('loc-main', 'loc-unknown');",
             "SELECT COUNT(*) FROM card_images WHERE kind = 'collectionPhoto' OR (provider = 'user' AND kind IN "
             "('cardLarge', 'cardSmall'));",
             "SELECT COUNT(*) FROM scan_history;",
             "SELECT COUNT(*) FROM condition_analysis_runs;",
             "SELECT COUNT(*) FROM audit_sessions;",
             "SELECT COUNT(*) FROM wishlist_items;",
             "SELECT COUNT(*) FROM set_goals;",
             "SELECT COUNT(*) FROM battle_decks;",
             "SELECT COUNT(*) FROM cards WHERE primary_provider = 'user';",
             "SELECT COUNT(*) FROM collection_valuation_snapshots;",
             "SELECT COUNT(*) FROM collection_activity;",
         }) {
        benchmark::DoNotOptimize(db.scalarInt(sql));
    }
}

// Turns the totals into means per iteration. Totals of 900 and 600 ms over three iterations give
// 300, 200 and a ratio of 1.5; a baseline of zero yields 0 instead of a division by zero.
void reportAgainstBaseline(benchmark::State& state, double measuredTotal, double baselineTotal)
{
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["measured_ms"] = measuredTotal / iterations;
    state.counters["baseline_ms"] = baselineTotal / iterations;
    state.counters["ratio"] = baselineTotal > 0 ? measuredTotal / baselineTotal : 0;
}

void BM_PurgeTransaction(benchmark::State& state)
{
    auto& data = fixture();
    double measuredTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        // Both copies are made before the clock starts and hold the same content, so the two
        // deletions face equal work and the copying is not timed.
        auto bare = data.copy("bare.sqlite");
        auto purged = data.copy("purged.sqlite");
        auto start = Clock::now();
        bareDeletes(*bare);
        baselineTotal += millisecondsSince(start);
        start = Clock::now();
        // The store is built within the timed stretch, so its construction counts as part of the
        // purge.
        PersonalDataPurgeStore(*purged).executePersonalDataPurge({{}, PersonalDataPurgeScope::thisDevice});
        const double elapsed = millisecondsSince(start);
        measuredTotal += elapsed;
        state.SetIterationTime(elapsed / 1000);
        // Checked after the time is taken, so these queries do not count. Each side is tested on
        // one table: the purge on the collection's items, the bare statements on the user's cards.
        if (purged->scalarInt("SELECT COUNT(*) FROM collection_items;") != 0 ||
            bare->scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider = 'user';") != 0) {
            bench::failWrongResult(state, "a purge left rows behind");
        }
    }
    reportAgainstBaseline(state, measuredTotal, baselineTotal);
}
// Manual time leaves the file copies and the baseline out of the reported figure.
BENCHMARK(BM_PurgeTransaction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PurgePlanCounts(benchmark::State& state)
{
    auto& data = fixture();
    // One store serves all iterations, since counting leaves the data as it was; no fresh copy is
    // needed as it is for the purge.
    PersonalDataPurgeStore store(data.db());
    double measuredTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        bareCounts(data.db());
        baselineTotal += millisecondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(store.personalDataPurgeCounts());
        const double elapsed = millisecondsSince(start);
        measuredTotal += elapsed;
        // The iteration time is expected in seconds, hence the division by 1000.
        state.SetIterationTime(elapsed / 1000);
    }
    reportAgainstBaseline(state, measuredTotal, baselineTotal);
}
BENCHMARK(BM_PurgePlanCounts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PurgePlan(benchmark::State& state)
{
    auto& data = fixture();
    PersonalDataPurgeStore store(data.db());
    for (auto _ : state) {
        // Asks for the plan under the wider scope without executing it, which is why the shared
        // database can be used again in each iteration. There is no baseline here, so the
        // library's own timing of the loop is enough.
        benchmark::DoNotOptimize(store.personalDataPurgePlan({{}, PersonalDataPurgeScope::cloudAndThisDevice}));
    }
}
BENCHMARK(BM_PurgePlan)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tessavane
