// A set's pages: the card browse engine's snapshot of a generated 1,000-card set with a query, for each sort key
// (ceiling 5 ms); the missing-card records of a 300-card set against the same statement stepped with sqlite3 alone in
// the same run (ceiling 1.5x); the set page model's load over a collection of 20,000 copies, about 300 of them in the
// set (ceiling 100 ms).
#include "bare_rows.h"
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "features/catalog/set_detail_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "generated_collection.h"
#include "sample_median.h"
#include "scratch_database.h"
#include "services/catalog/set_card_browse_engine.h"

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

// An absolute limit in milliseconds, held against the median of the timed snapshots, so it depends
// on the machine, and a single slow iteration does not decide the verdict.
constexpr double snapshotMillisecondsCeiling = 5;
// A ratio and not a time: both sides run in the same process over the same file, so the speed of
// the machine largely cancels out.
constexpr double missingCardsPerRawCeiling = 1.5;
constexpr double setPageLoadMillisecondsCeiling = 100;

// 1,000 cards with names, numbers (some prefixed), one or two types, rarities, HP, finishes and some owned.
std::vector<CatalogCardSummary> generatedSetCards()
{
    // The names repeat every seven cards, so 143 of the 1,000 (indices 0, 7, ... 994) contain the
    // "char" that the snapshot benchmark searches for. The apostrophe, the hyphen and the accented
    // letter put more than plain ASCII words in the text.
    const char* names[] = {"Charmander", "Pikachu", "Bulbasaur", "Squirtle", "Ho-Oh", "Farfetch'd", "Pokémon Center"};
    std::vector<CatalogCardSummary> cards;
    for (int index = 0; index < 1000; ++index) {
        CatalogCardSummary card;
        card.id = CardID("card-" + std::to_string(index));
        card.name = std::string(names[index % 7]) + " " + std::to_string(index);
        // Every tenth card gets a prefixed number that keeps its index, the others a plain number
        // one above it: index 10 becomes "TG10", index 11 becomes "12".
        card.collectorNumber = index % 10 == 0 ? "TG" + std::to_string(index) : std::to_string(index + 1);
        card.setName = "Generated";
        card.seriesName = "Series";
        card.supertype = index % 9 == 0 ? "Trainer" : "Pokémon";
        TCGType type;
        type.id = TCGTypeID("type-" + std::to_string(index % 11));
        type.name = "Type " + std::to_string(index % 11);
        type.sortOrder = index % 11;
        card.tcgTypes.push_back(type);
        // A quarter of the cards carry a second type id. Three steps on modulo 11 can never land
        // on the first one: index 8 has type-8 and then type-0. The vector holds its own copy of
        // the first entry, so reusing the variable leaves that entry as it was.
        if (index % 4 == 0) {
            type.id = TCGTypeID("type-" + std::to_string((index + 3) % 11));
            type.sortOrder = (index + 3) % 11;
            card.tcgTypes.push_back(type);
        }
        // Every fifth card keeps the default rarity fields, so sorting also meets cards to which
        // no rarity was given.
        if (index % 5 != 0) {
            card.raritySortOrder = index % 6;
            card.rarityName = "Rarity " + std::to_string(index % 6);
        }
        if (index % 3 != 0) {
            card.hp = 30 + index % 200;
        }
        card.availableFoilTypes = {static_cast<FoilType>(index % 3)};
        card.ownedQuantity = index % 2;
        cards.push_back(std::move(card));
    }
    return cards;
}

void BM_SetCardBrowseSnapshot(benchmark::State& state)
{
    // Built once and shared by the runs of all sort keys, so generating the cards stays outside
    // the timing and each key sorts the same input.
    static const auto cards = generatedSetCards();
    SetCardBrowseRequest request;
    request.text = "char";
    // The benchmark argument is the index into the list of sorts, so the list must have an entry
    // for each value of the registered range, 0 to 4.
    request.sort = allSetCardSorts[state.range(0)];
    // Even arguments sort ascending and odd ones descending, so each key is measured in one
    // direction only.
    request.ascending = state.range(0) % 2 == 0;
    std::int64_t visible = 0;
    std::vector<double> snapshotSeconds;
    for (auto _ : state) {
        snapshotSeconds.push_back(bench::secondsTaken([&] {
            const auto snapshot = SetCardBrowseEngine::snapshot(cards, request);
            visible = snapshot.visibleCount;
            benchmark::DoNotOptimize(snapshot);
        }));
    }
    state.SetLabel(std::string(toString(request.sort)));
    state.counters["visible"] = static_cast<double>(visible);
    bench::CeilingVerdict(state).atMost("the snapshot", bench::median(snapshotSeconds) * 1000,
                                        snapshotMillisecondsCeiling, " ms");
}
BENCHMARK(BM_SetCardBrowseSnapshot)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A 300-card set of 120 official cards; every third card owned, every other priced.
class MissingCardsCatalog : public bench::ScratchDatabase {
public:
    MissingCardsCatalog()
        : ScratchDatabase("missing-cards")
    {
        // Parents go in first (series, set, cards, then the rows that name a card), so an id is
        // already there when a later row refers to it. One transaction spares a commit per
        // statement.
        database->transaction([&] {
            database->execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('s', 'tcgdex', "
                              "'s', 'Series');");
            database->execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count) "
                              "VALUES ('set-300', 'tcgdex', 'set-300', 's', 'Three Hundred', 120);");
            database->execute(bench::numbersUpTo(300) +
                              "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                              "collector_number, created_at, updated_at) SELECT 'card-' || i, 'tcgdex', 'c' || i, "
                              "'set-300', 'Card ' || i, CASE WHEN i % 25 = 0 THEN 'TG' || i ELSE i END, "
                              "'2024-01-01', '2024-01-01' FROM n;");
            // 100 of the 300 cards get a copy, which leaves 200 missing cards for both sides to
            // read.
            database->execute(bench::numbersUpTo(300) +
                              "INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) SELECT "
                              "'item-' || i, 'card-' || i, 1, '2024-01-01', '2024-01-01' FROM n WHERE i % 3 = 0;");
            // A card has at most one snapshot here, its text and its number agreeing: card 2 gets
            // '2.25' and 2.25. Of the 200 missing cards, the 100 with an even number are priced.
            database->execute(
                bench::numbersUpTo(300) +
                "INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, market, "
                "retrieved_at, observation_hash) SELECT 'p-' || i, 'card-' || i, 'mkt-tcgplayer', 'USD', "
                "i || '.25', i + 0.25, '2024-02-01', 'h' || i FROM n WHERE i % 2 = 0;");
        });
        // Run once the rows are in, so that the planner's statistics describe the filled tables.
        database->execute("ANALYZE;");
    }
};

// The statement the store runs for a fresh filter (missing cards by collector number), stepped with sqlite3 alone,
// every column read once.
std::int64_t rawMissingCards(sqlite3* connection)
{
    // A card counts as core when its number starts with a digit and lies within the official
    // count: 120 does, 121 and "TG25" do not. A set without an official count falls back to 0, and
    // BETWEEN 1 AND 0 matches nothing.
    static const std::string core = "c.collector_number IS NOT NULL AND c.collector_number GLOB '[0-9]*' AND "
                                    "CAST(c.collector_number AS INTEGER) BETWEEN 1 AND "
                                    "COALESCE(st.official_card_count, 0)";
    static const std::string digitOnly =
        "(c.collector_number GLOB '[0-9]*' AND c.collector_number NOT GLOB '*[^0-9]*')";
    // The price join picks one snapshot id per card, the newest with ties broken down to the id,
    // so it cannot multiply rows. The order puts digit-only numbers first and by value, 2 before
    // 10; prefixed ones follow with their letters stripped, so "TG25" sorts as 25 among them.
    static const std::string sql =
        "SELECT c.id, c.name, c.collector_number, c.set_id, st.name, s.name, r.name, c.supertype, "
        "(SELECT ci.remote_url FROM card_images ci WHERE ci.card_id = c.id AND ci.kind = 'cardSmall' LIMIT 1), "
        "(SELECT ci.remote_url FROM card_images ci WHERE ci.card_id = c.id AND ci.kind = 'cardLarge' LIMIT 1), "
        "COALESCE((SELECT SUM(ow.quantity) FROM collection_items ow WHERE ow.card_id = c.id), 0), CASE WHEN " +
        core +
        " THEN 1 ELSE 0 END, EXISTS (SELECT 1 FROM wishlist_items wi WHERE wi.card_id = c.id), "
        "COALESCE(lp.market_text, CAST(lp.market AS TEXT)), lp.currency, r.sort_order, NULL "
        "FROM cards c JOIN sets st ON st.id = c.set_id JOIN series s ON s.id = st.series_id "
        "LEFT JOIN rarities r ON r.id = c.rarity_id LEFT JOIN price_snapshots lp ON lp.id = (SELECT ps.id FROM "
        "price_snapshots ps WHERE ps.card_id = c.id ORDER BY ps.retrieved_at DESC, ps.provider_timestamp DESC, "
        "ps.observation_hash DESC, ps.id DESC LIMIT 1) WHERE c.set_id = ? AND NOT EXISTS (SELECT 1 FROM "
        "collection_items hi WHERE hi.card_id = c.id) ORDER BY CASE WHEN " +
        digitOnly + " THEN 0 ELSE 1 END ASC, CASE WHEN " + digitOnly +
        " THEN CAST(c.collector_number AS INTEGER) ELSE CAST(LTRIM(c.collector_number, "
        "'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz') AS INTEGER) END ASC, "
        "c.collector_number COLLATE NOCASE ASC;";
    sqlite3_stmt* statement = nullptr;
    // Prepared anew on each call, so the baseline's time includes compiling the statement as well
    // as stepping it.
    sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, "set-300", -1, SQLITE_STATIC);
    return bench::readEveryRowAsText(statement);
}

void BM_MissingCardRecords(benchmark::State& state)
{
    static MissingCardsCatalog catalog;
    CollectionProgressStore store(*catalog.database);
    sqlite3* connection = nullptr;
    // A second, read-only connection to the same file, so the baseline bypasses the database
    // wrapper that the store goes through.
    sqlite3_open_v2(catalog.database->filePath().c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    const double ratio = bench::timeStoreAgainstRaw(
        state, [&] { benchmark::DoNotOptimize(rawMissingCards(connection)); },
        [&] { return store.missingCardRecords(SetID("set-300"), MissingCardFilter{}).size(); }, "records");
    sqlite3_close_v2(connection);
    bench::CeilingVerdict(state).atMost("the missing cards over the bare statement", ratio, missingCardsPerRawCeiling,
                                        "x");
}
BENCHMARK(BM_MissingCardRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

// 67 sets of 200 cards and 20,000 copies spread at random, so set-1 holds about 300 of them.
class SetPageCollection : public bench::ScratchDatabase {
public:
    SetPageCollection()
        : ScratchDatabase("set-page")
        , repository(std::make_shared<SQLiteCardRepository>(database, notifications))
    {
        bench::fillGeneratedCollection(*database, {.cards = 13'400, .items = 20'000, .ownedInTurn = false});
        database->execute("ANALYZE;");
    }

    // Declared before the repository, which is constructed with it, so it exists first and is
    // destroyed last.
    NotificationCenter notifications;
    std::shared_ptr<SQLiteCardRepository> repository;
};

void BM_SetPageLoad(benchmark::State& state)
{
    static SetPageCollection collection;
    const SetDetailServices services{collection.repository->catalog(), collection.repository->collectionAnalytics(),
                                     collection.repository->settings(), collection.repository->pricing(), nullptr};
    // Counts the rows of copies in the set, not their quantities, outside the timed loop. The
    // spread is random, so the figure is reported and not assumed; the average is 20,000 / 67,
    // about 299.
    const auto copies = collection.database->scalarInt(
        "SELECT COALESCE(SUM(1), 0) FROM collection_items ci JOIN cards c ON c.id = ci.card_id "
        "WHERE c.set_id = 'set-1';");
    std::size_t cards = 0;
    std::vector<double> loadSeconds;
    for (auto _ : state) {
        loadSeconds.push_back(bench::secondsTaken([&] {
            // A new model for each sample, so no load starts from what an earlier model had read.
            // Its construction and destruction are timed too, and the card count is taken before
            // it goes out of scope.
            SetDetailViewModel model(services, SetID("set-1"));
            QCoro::waitFor(model.load());
            cards = model.cards().size();
        }));
    }
    state.counters["cards"] = static_cast<double>(cards);
    state.counters["set_copies"] = static_cast<double>(copies);
    bench::CeilingVerdict(state).atMost("the set page's load", bench::median(loadSeconds) * 1000,
                                        setPageLoadMillisecondsCeiling, " ms");
}
// Wall-clock time, because waiting for the load may block this thread without using its CPU time.
BENCHMARK(BM_SetPageLoad)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
