// The catalog price build's coverage read: 20,000 generated cards with 40,000 print variants (two each, one card in
// ten without variants and one in fifty created by the user), a usable price for about half the targets, rows that
// are not usable, and a status row for a tenth; against the same counts read with sqlite3 calls alone in the same
// run. Every build item refreshes the coverage three times, so it must stay close to the bare statements.
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "models/pricing/catalog_pricing_coverage.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <string>

namespace {

using namespace tessavane;

// The modulo rules in the fill repeat every 100 cards, so a multiple of 100 keeps the shares of
// variants, user cards and card-level prices exact.
constexpr int priceBuildCoverageBenchCards = 20'000;

// The order of the inserts matters: variants are matched to cards by the ids generated from the
// same i, and prices and status rows are selected from the variants and cards already stored. The
// rowid rules below count on tables that start empty, so that rowids run from 1 without gaps.
void fillPriceBuildCoverageCatalog(SQLiteDatabase& db)
{
    const auto cards = std::to_string(priceBuildCoverageBenchCards);
    db.transaction([&] {
        // The eligible targets are joined through sets to series, so without these two parent rows
        // every count of targets would be zero.
        db.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-1', 'tcgdex', 's1', "
                   "'Series');");
        db.execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count) VALUES "
                   "('set-1', 'tcgdex', 'set1', 'series-1', 'Set', 200);");
        // The user's cards fall on multiples of 50, which are also multiples of 10. All 400 of
        // them are therefore cards without variants, leaving 1,600 of the 2,000 variantless cards
        // eligible. With the 40,000 variants that makes 41,600 targets.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + cards +
                   ")\nINSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                   "supertype, created_at, updated_at) SELECT 'card-' || i, CASE WHEN i % 50 = 0 THEN 'user' ELSE "
                   "'tcgdex' END, 'c' || i, 'set-1', 'Card ' || i, i, 'Pokemon', '2024-01-01T00:00:00.000Z', "
                   "'2024-01-01T00:00:00.000Z' FROM n;");
        // Standard and reverse prints on nine cards in ten (36,000), a holo print on two in ten more (4,000); the
        // tenth card has none.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + cards +
                   ")\nINSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                   "is_default, created_at) SELECT 'card-' || i || '.variant.' || k.key, 'card-' || i, 'tcgdex', "
                   "k.key, k.name, k.key = 'normal', '2024-01-01T00:00:00.000Z' FROM n, (SELECT 'normal' AS key, "
                   "'Standard' AS name UNION ALL SELECT 'reverse', 'Reverse Holofoil' UNION ALL SELECT 'holo', "
                   "'Holofoil') k WHERE i % 10 != 0 AND (k.key != 'holo' OR i % 10 IN (1, 2));");
        // Usable prices on every other variant and on half the cards without variants; a low-only row beside.
        db.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                   "retrieved_at, market_text, observation_hash) SELECT 'price-' || rowid, card_id, id, "
                   "'mkt-tcgplayer', 'USD', '2025-01-01T00:00:00.000Z', '1.25', 'hash-' || rowid FROM card_variants "
                   "WHERE rowid % 2 = 0;");
        // These rows fill low_text alone, which the usable-price test does not look at. A variant
        // with rowid 3 stays unpriced although it has a row here, while rowid 6 is priced by its
        // market row from the insert above.
        db.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                   "retrieved_at, low_text, observation_hash) SELECT 'low-' || rowid, card_id, id, 'mkt-cardmarket', "
                   "'EUR', '2025-02-01T00:00:00.000Z', '0.5', 'low-hash-' || rowid FROM card_variants "
                   "WHERE rowid % 3 = 0;");
        // Every twentieth card is also a tenth card, so these 1,000 prices belong to cards without
        // variants and carry a NULL variant. Every hundredth card is the user's, which takes 200
        // away: 20,000 priced variants and 800 priced cards give 20,800 of 41,600 targets.
        db.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                   "retrieved_at, market_text, observation_hash) SELECT 'card-price-' || rowid, id, NULL, "
                   "'mkt-tcgplayer', 'USD', '2025-03-01T00:00:00.000Z', '2.5', 'card-hash-' || rowid FROM cards "
                   "WHERE rowid % 20 = 0;");
        // Rowids ending in 1 are odd, so no status row lands on a variant with a usable price.
        // Rowids 21, 51, 81 and so on are multiples of 3 and become unavailable (1,333 rows); the
        // other 2,667 are failed.
        db.execute("INSERT INTO pricing_variant_status (card_id, card_variant_id, classification, attempt_count, "
                   "retry_eligible, updated_at) SELECT card_id, id, CASE rowid % 3 WHEN 0 THEN 'unavailable' ELSE "
                   "'failed' END, 1, rowid % 2, '2025-01-01T00:00:00.000Z' FROM card_variants WHERE rowid % 10 = 1;");
    });
    // The planner statistics are written before the second connection is opened, so both sides of
    // the comparison plan their queries with them.
    db.execute("ANALYZE;");
}

// The coverage's statements with sqlite3 alone: one prepared statement per count, stepped once.
std::int64_t bareCoverageCount(sqlite3* connection, const char* sql)
{
    // A COUNT query yields exactly one row, so one step is enough; any result other than a row
    // leaves the value at 0. Preparing and finalizing happen on each call and are part of the bare
    // time.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    std::int64_t value = 0;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

// The eligible targets and their usable prices spelled out as the store defines them.
constexpr char bareEligibleTargets[] =
    "(SELECT card_variants.id AS variant_id, cards.id AS card_id FROM card_variants "
    "JOIN cards ON cards.id = card_variants.card_id JOIN sets ON sets.id = cards.set_id "
    "JOIN series ON series.id = sets.series_id WHERE cards.primary_provider != 'user' "
    "UNION ALL SELECT '' AS variant_id, cards.id AS card_id FROM cards JOIN sets ON sets.id = cards.set_id "
    "JOIN series ON series.id = sets.series_id WHERE cards.primary_provider != 'user' "
    "AND NOT EXISTS (SELECT 1 FROM card_variants cv WHERE cv.card_id = cards.id))";
// The columns are qualified with ps, so this text can only be placed inside a query that gives
// price_snapshots that alias. Each price counts as text that is neither NULL nor empty, or as a
// number that is not NULL.
constexpr char bareUsablePrice[] =
    "((ps.market_text IS NOT NULL AND ps.market_text != '') OR (ps.mid_text IS NOT NULL AND ps.mid_text != '') "
    "OR (ps.trend_text IS NOT NULL AND ps.trend_text != '') OR (ps.average_text IS NOT NULL AND "
    "ps.average_text != '') OR ps.market IS NOT NULL OR ps.mid IS NOT NULL OR ps.trend IS NOT NULL "
    "OR ps.average IS NOT NULL)";

// Fills the same structure as the store, since the benchmark compares the two with ==. A change in
// how the store counts has to be repeated here, or the run ends as a wrong result.
CatalogPricingCoverage bareCoverage(sqlite3* connection)
{
    const auto eligibleSQL = std::string("SELECT COUNT(*) FROM ") + bareEligibleTargets + ";";
    // A target without a variant has '' as its variant_id while its price row holds NULL, and NULL
    // never equals anything in SQL; COALESCE turns it into '' so that the two meet. EXISTS counts
    // a target once however many usable rows it has.
    const auto pricedSQL = std::string("SELECT COUNT(*) FROM ") + bareEligibleTargets +
                           " eligible WHERE EXISTS (SELECT 1 FROM price_snapshots ps WHERE ps.card_id = "
                           "eligible.card_id AND COALESCE(ps.card_variant_id, '') = eligible.variant_id AND " +
                           bareUsablePrice + ");";
    CatalogPricingCoverage coverage;
    coverage.eligibleCount = bareCoverageCount(connection, eligibleSQL.c_str());
    coverage.pricedCount = bareCoverageCount(connection, pricedSQL.c_str());
    coverage.unavailableCount = bareCoverageCount(
        connection, "SELECT COUNT(*) FROM pricing_variant_status WHERE classification = 'unavailable';");
    coverage.failedCount =
        bareCoverageCount(connection, "SELECT COUNT(*) FROM pricing_variant_status WHERE classification = 'failed';");
    sqlite3_stmt* statement = nullptr;
    // ISO 8601 text of one fixed width sorts in time order, so the first row is the newest.
    // Usability is not asked for here; in this catalog the newest are the card-level prices of
    // March 2025.
    sqlite3_prepare_v2(connection, "SELECT retrieved_at FROM price_snapshots ORDER BY retrieved_at DESC LIMIT 1;", -1,
                       &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        // The text belongs to the statement and is gone once it is finalized, so it is converted
        // to a date first.
        coverage.lastPriceUpdateAt = ISO8601::date(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    // Failed targets stay among the missing: 41,600 - 20,800 - 1,333 = 19,467. The lower bound of
    // zero matters when the priced and unavailable counts overlap or a status row has no eligible
    // target.
    coverage.missingCount =
        std::max<std::int64_t>(0, coverage.eligibleCount - coverage.pricedCount - coverage.unavailableCount);
    coverage.pendingCount = coverage.missingCount;
    return coverage;
}

void BM_PriceBuildCoverage(benchmark::State& state)
{
    bench::ScratchDatabase scratch("price-build-coverage");
    auto& db = *scratch.database;
    fillPriceBuildCoverageCatalog(db);
    PricingStore store(db);
    sqlite3* connection = nullptr;
    // A second connection sees only what is committed, so it is opened after the fill. It reads
    // the same file as the store.
    sqlite3_open_v2(db.filePath().c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);

    double storeTotal = 0;
    double bareTotal = 0;
    CatalogPricingCoverage coverage;
    bool same = true;
    // Both sides run in every iteration, the bare one first, but only the store's time is reported
    // as the iteration's.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const auto bare = bareCoverage(connection);
        bareTotal += millisecondsSince(start);

        start = std::chrono::steady_clock::now();
        coverage = store.catalogPricingCoverage();
        const double storeMs = millisecondsSince(start);
        storeTotal += storeMs;
        // The library takes seconds, the stopwatch gives milliseconds.
        state.SetIterationTime(storeMs / 1000);
        // One differing iteration keeps this false to the end, so a later match cannot hide it.
        same = same && bare == coverage;
    }
    // Closed before the check below, so the early return does not leave the connection open.
    sqlite3_close_v2(connection);
    if (!same) {
        bench::failWrongResult(state, "the store's coverage differs from the bare statements'");
        return;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["cards"] = static_cast<double>(db.scalarInt("SELECT COUNT(*) FROM cards;"));
    state.counters["variants"] = static_cast<double>(db.scalarInt("SELECT COUNT(*) FROM card_variants;"));
    state.counters["eligible"] = static_cast<double>(coverage.eligibleCount);
    state.counters["priced"] = static_cast<double>(coverage.pricedCount);
    state.counters["coverage_ms"] = storeTotal / iterations;
    state.counters["bare_ms"] = bareTotal / iterations;
    // A ratio of the sums, which weighs long iterations more than a mean of the single ratios
    // would.
    state.counters["ratio"] = storeTotal / bareTotal;
}
// Manual time makes the library use the value given to SetIterationTime; without it the bare reads
// would be counted too.
BENCHMARK(BM_PriceBuildCoverage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
