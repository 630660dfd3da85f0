// Storing provider quotes as price observations: 1,000 quotes (500 cards at two marketplaces, one in ten cards owned,
// so those observations are also queued for personal sync) into a table of 1,000,000 observations, against the same
// rows written by one prepared INSERT in one transaction in the same run. The cards are the real English catalog's
// when /work/shared/fixtures/catalog-full.json.xz exists, else 20,000 generated ones.
// TESSAVANE_BENCH_PRICE_OBSERVATIONS overrides the number of stored observations for a quicker run.
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_variant.h"
#include "models/pricing/normalized_market_quote.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int priceObservationsBenchDefaultRows = 1'000'000;
// Each card is quoted at two marketplaces, which makes 1,000 quotes. The catalog must hold at
// least this many cards for the quoted ones to be distinct.
constexpr int priceObservationsBenchQuotedCards = 500;
constexpr int priceObservationsBenchGeneratedCards = 20'000;
// The retrieval time of the measured rows, so each run removes them again.
const Timestamp priceObservationsBenchFetched = std::chrono::sys_days{std::chrono::year{2030} / 1 / 1};

// Values below 1,000 are ignored, and so is text that is not a number, which atoi reads as 0.
// "50000" gives 50,000 rows, while "999" and "abc" both give the default million.
int priceObservationsBenchRows()
{
    if (const char* text = std::getenv("TESSAVANE_BENCH_PRICE_OBSERVATIONS")) {
        if (const int value = std::atoi(text); value >= 1'000) {
            return value;
        }
    }
    return priceObservationsBenchDefaultRows;
}

// Gives the cards no variants, so the quotes and the stored observations are about the card
// itself.
void fillGeneratedPriceCatalog(SQLiteDatabase& db)
{
    db.transaction([&] {
        db.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-1', 'tcgdex', 's1', "
                   "'Series');");
        db.execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count) VALUES "
                   "('set-1', 'tcgdex', 'set1', 'series-1', 'Set', 200);");
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(priceObservationsBenchGeneratedCards) +
                   ")\nINSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                   "supertype, created_at, updated_at) SELECT 'card-' || i, 'tcgdex', 'c' || i, 'set-1', 'Card ' || i, "
                   "i, 'Pokemon', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
    });
}

// Numbered cards, their product rows at both marketplaces, the stored observations spread over them, and one owned
// copy of every tenth card.
void fillPriceHistory(SQLiteDatabase& db, int rows)
{
    db.transaction([&] {
        // Numbering starts at 0 so that a remainder by the card count always names an existing
        // row. The table is temporary and thus visible to this connection alone; the quotes are
        // later picked from it through the same database object.
        db.execute("CREATE TEMP TABLE bench_cards AS SELECT ROW_NUMBER() OVER (ORDER BY id) - 1 AS rn, id FROM cards;");
        // The join below looks up a card by number once for each stored observation; the index
        // spares it a scan of the cards every time.
        db.execute("CREATE UNIQUE INDEX temp.bench_cards_rn ON bench_cards (rn);");
        // Pairs each card with both marketplaces, 40,000 rows for the generated catalog. The bare
        // rows look up their product ids here.
        db.execute("INSERT INTO marketplace_products (id, card_id, marketplace_id, is_exact_match, match_type) "
                   "SELECT lower(hex(randomblob(16))), c.id, m.id, 1, 'exact' FROM bench_cards c, "
                   "(SELECT 'mkt-tcgplayer' AS id UNION ALL SELECT 'mkt-cardmarket') m;");
        // Counts i from 0 to rows - 1 and deals the observations out card by card in rounds: a
        // million rows over 20,000 cards make 50 for each. Days stop at 28 so that every month has
        // them, and all dates lie in 2025, so removing the measured rows of 2030 never touches
        // these.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(rows - 1) +
                   ")\nINSERT INTO price_snapshots (id, card_id, marketplace_id, currency, low_text, market_text, "
                   "retrieved_at, observation_hash, data_source, observation_kind, marketplace_name) "
                   "SELECT lower(hex(randomblob(16))), c.id, CASE i % 2 WHEN 0 THEN 'mkt-tcgplayer' ELSE "
                   "'mkt-cardmarket' END, 'USD', printf('%d.%02d', i % 300, i % 100), printf('%d.%02d', i % 400, "
                   "i % 97), printf('2025-%02d-%02dT%02d:00:00.000Z', i % 12 + 1, i % 28 + 1, i % 24), "
                   "lower(hex(randomblob(32))), 'tcgdex', 'local_snapshot', 'Market' FROM n "
                   "JOIN bench_cards c ON c.rn = i % (SELECT COUNT(*) FROM bench_cards);");
        // Ownership goes by number, 0, 10, 20 and so on, which is 2,000 of the generated cards.
        // The choice of quoted cards relies on this spacing to reach one owned card in ten.
        db.execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) "
                   "SELECT 'item-' || rn, id, 1, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' "
                   "FROM bench_cards WHERE rn % 10 = 0;");
    });
    // Run after the bulk inserts, so that the planner's statistics describe the full tables.
    db.execute("ANALYZE;");
    // Observations written by SQL: their newest are kept as an opened file has them.
    PricingStore(db).rebuildNewestObservations();
}

// Two quotes (both marketplaces) for each of 500 cards spread over the catalog, every one a new observation.
std::vector<NormalizedMarketQuote> priceObservationsBenchQuotes(SQLiteDatabase& db)
{
    // Reads the numbered table, so the price history has to be filled first; the count is also a
    // divisor below and must not be zero.
    const auto cardCount = db.scalarInt("SELECT COUNT(*) FROM bench_cards;");
    std::vector<NormalizedMarketQuote> quotes;
    // With 20,000 cards the step goes 0, 7,919, 15,838, then 23,757 - 20,000 = 3,757. It shares no
    // factor with 20,000, so the 500 numbers are all different. Each ends in 0 exactly when index
    // does, so 50 of the cards are owned and 100 quotes concern an owned card.
    for (int index = 0; index < priceObservationsBenchQuotedCards; ++index) {
        const auto cardID = db.queryOne(
            "SELECT id FROM bench_cards WHERE rn = ?;",
            // A prime step spreads the cards over the catalog and over owned and not owned alike.
            [&](SQLiteStatement& s) { s.bind(static_cast<std::int64_t>(index) * 7919 % cardCount, 1); },
            [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        for (const char* code : {"tcgplayer", "cardmarket"}) {
            NormalizedMarketQuote quote{};
            quote.cardID = CardID(cardID.value_or(""));
            quote.marketplaceCode = code;
            // The two codes differ in their first letter, which is enough to choose the currency.
            quote.currency = code[0] == 't' ? "USD" : "EUR";
            // Low, market and trend are always set, and the bare rows depend on that when they
            // read them. For index 75 they are 25.25, 5.75 and 75.5, the same at both
            // marketplaces.
            quote.low = Decimal::fromString(std::to_string(index % 50) + ".25");
            quote.market = Decimal::fromString(std::to_string(index % 70) + ".75");
            quote.trend = Decimal::fromString(std::to_string(index % 90) + ".5");
            // One fixed time for all quotes, later than any stored observation. It is the mark by
            // which the measured rows are found and deleted.
            quote.retrievedAt = priceObservationsBenchFetched;
            quote.dataSource = "tcgdex";
            quote.matchType = ProductMatchType::exact;
            quotes.push_back(std::move(quote));
        }
    }
    return quotes;
}

// Holds the values in the text form in which they are bound, so that the timed write does no
// lookups, number formatting or hashing.
struct BarePriceRow {
    std::string cardID;
    std::string productID;
    std::string marketplaceID;
    std::string currency;
    std::string low;
    std::string market;
    std::string trend;
    std::string hash;
};

// Does the baseline's preparation outside the timed part. It needs the product rows from the price
// history, and the quotes' cards must exist in them, or the product id ends up empty.
std::vector<BarePriceRow> barePriceRows(SQLiteDatabase& db, const std::vector<NormalizedMarketQuote>& quotes)
{
    std::vector<BarePriceRow> rows;
    for (const auto& quote : quotes) {
        const MarketplaceID marketplace(quote.marketplaceCode == "tcgplayer" ? "mkt-tcgplayer" : "mkt-cardmarket");
        const auto productID = db.queryOne(
            "SELECT id FROM marketplace_products WHERE card_id = ? AND marketplace_id = ?;",
            [&](SQLiteStatement& s) {
                s.bind(quote.cardID.rawValue(), 1);
                s.bind(marketplace.rawValue(), 2);
            },
            [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        // The values follow the order of the struct's fields. The prices are dereferenced without
        // a test, which holds for quotes from the builder above. The hash comes from the store's
        // own function, with no variant, as these quotes have none.
        rows.push_back({quote.cardID.rawValue(), productID.value_or(""), marketplace.rawValue(), quote.currency,
                        quote.low->description(), quote.market->description(), quote.trend->description(),
                        PricingStore::observationHash(quote, std::nullopt, marketplace)});
    }
    return rows;
}

// The least work that writes the same observations: one statement prepared once, bound and stepped
// for each row, all in a single transaction. It does not queue anything for sync.
void writeBarePriceRows(SQLiteDatabase& db, const std::vector<BarePriceRow>& rows)
{
    // One time serves all rows, so it is formatted once. The cleanup binds the same string, and
    // its equality test depends on both being written alike.
    const auto fetched = ISO8601::string(priceObservationsBenchFetched);
    db.transaction([&] {
        auto statement = db.prepare(
            "INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_product_id, marketplace_id, "
            "currency, provider_timestamp, retrieved_at, low_text, mid_text, high_text, market_text, "
            "direct_low_text, average_text, trend_text, avg_1_day_text, avg_7_day_text, avg_30_day_text, "
            "observation_hash, data_source, observation_kind, raw_payload, marketplace_name)\n"
            "VALUES (?, ?, NULL, ?, ?, ?, NULL, ?, ?, NULL, NULL, ?, NULL, NULL, ?, NULL, NULL, NULL, ?, 'tcgdex', "
            "'local_snapshot', NULL, 'Market');");
        for (const auto& row : rows) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset. On
            // the first row the reset has no effect.
            sqlite3_reset(statement.handle());
            // Each row gets a new id in every round, so generating ids belongs to the bare time.
            // The ten bindings follow the question marks, not the column list, which has NULL and
            // fixed values in between.
            statement.bind(UUID::random().lowercasedString(), 1);
            statement.bind(row.cardID, 2);
            statement.bind(row.productID, 3);
            statement.bind(row.marketplaceID, 4);
            statement.bind(row.currency, 5);
            statement.bind(fetched, 6);
            statement.bind(row.low, 7);
            statement.bind(row.market, 8);
            statement.bind(row.trend, 9);
            statement.bind(row.hash, 10);
            statement.step();
        }
    });
}

// Leaves the database as before the measured writes.
void removeMeasuredPriceRows(SQLiteDatabase& db)
{
    // Serves both sides, since the bare rows and the quotes carry the same retrieval time.
    db.run("DELETE FROM price_snapshots WHERE retrieved_at = ?;",
           [&](SQLiteStatement& s) { s.bind(ISO8601::string(priceObservationsBenchFetched), 1); });
    // These two deletes go by entity type and not by row, so they clear every queued market
    // observation, not only those of the last round.
    db.execute("DELETE FROM sync_outbox WHERE entity_type = 'marketObservation';");
    db.execute("DELETE FROM sync_entity_metadata WHERE entity_type = 'marketObservation';");
}

// Builds the catalog, the history, the quotes and then the bare rows, in that order, because each
// step reads what the one before has stored. The loop then writes the same 1,000 observations in
// both ways.
void runPriceObservationInserts(benchmark::State& state, bool realCatalog)
{
    bench::ScratchDatabase scratch("price-observations");
    auto& db = *scratch.database;
    if (realCatalog) {
        // Read again here even though the caller has checked for the file, so a catalog that
        // cannot be loaded skips the case instead of filling an empty database.
        const auto catalog = bench::readFullCatalog();
        if (!catalog) {
            bench::skipCase(state, "the real catalog fixture is absent");
            return;
        }
        bench::storeCatalogCardByCard(db, *catalog);
    } else {
        fillGeneratedPriceCatalog(db);
    }
    const int rows = priceObservationsBenchRows();
    fillPriceHistory(db, rows);
    const auto quotes = priceObservationsBenchQuotes(db);
    // Looked up once and reused in every iteration; only the row ids change between rounds.
    const auto bare = barePriceRows(db, quotes);
    PricingStore store(db);

    double storeTotal = 0;
    double bareTotal = 0;
    std::int64_t stored = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        writeBarePriceRows(db, bare);
        bareTotal += millisecondsSince(start);
        // Clears the bare rows before the store's turn, outside both timings. The quotes have the
        // same hashes as those rows, so leaving them would have the store work on observations
        // that are already there.
        removeMeasuredPriceRows(db);

        start = std::chrono::steady_clock::now();
        // Overwritten each time, so the counter below shows the result of the last iteration. With
        // every quote new, it tells whether all 1,000 were stored.
        stored = store.insertQuotes(quotes, {});
        const double storeMs = millisecondsSince(start);
        storeTotal += storeMs;
        // Only the store's time is reported, converted to seconds; the bare time appears in the
        // counters alone.
        state.SetIterationTime(storeMs / 1000);
        removeMeasuredPriceRows(db);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["observations"] = static_cast<double>(rows);
    state.counters["stored"] = static_cast<double>(stored);
    state.counters["insertQuotes_ms"] = storeTotal / iterations;
    state.counters["bare_ms"] = bareTotal / iterations;
    // The sums cover the same number of rounds on both sides, so their quotient equals that of the
    // two averages above.
    state.counters["ratio"] = storeTotal / bareTotal;
}

void BM_PriceObservationInsertsGeneratedCatalog(benchmark::State& state)
{
    runPriceObservationInserts(state, false);
}
// A fixed count keeps the library from calling the function repeatedly to find one, and each such
// call would fill a million rows again.
BENCHMARK(BM_PriceObservationInsertsGeneratedCatalog)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PriceObservationInsertsRealCatalog(benchmark::State& state)
{
    // Tested before any database is created, so an absent fixture costs no setup.
    if (!bench::fullCatalogPresent()) {
        bench::skipCase(state, "the real catalog fixture is absent");
        return;
    }
    runPriceObservationInserts(state, true);
}
BENCHMARK(BM_PriceObservationInsertsRealCatalog)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
