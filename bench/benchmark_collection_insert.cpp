// Collection inserts through the repository facade into a fresh database: 100,000 copies over a generated catalog of
// 23,546 cards, and over the real English catalog when /work/shared/fixtures/catalog-full.json.xz exists (read at run
// time with `xz -dc`; skipped when absent). Each run reports inserts per second and the time per insert of the first
// and the last tenth, whose ratio shows whether an insert gets dearer as the collection grows.
// TESSAVANE_BENCH_COLLECTION_INSERTS overrides the number of inserts for a quicker run.
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "models/collection/collection_item.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tessavane;
using Clock = std::chrono::steady_clock;

// Also the copies per full run: each lands on a randomly picked card, so with more copies than
// cards in the generated catalog, many cards end up with several copies.
constexpr int defaultInsertCount = 100'000;
constexpr int generatedCardCount = 23'546;
// The modulo in fillGeneratedCatalog spreads cards evenly over the sets: 23,546 is 108 * 218 + 2,
// so two sets get 109 cards and the others 108.
constexpr int generatedSetCount = 218;
constexpr int generatedSeriesCount = 21;

// atoi gives 0 for text that is not a number, so such text falls back to the default just like a
// value below 10. The floor of 10 also keeps count / 10 in runInserts at 1 or more, which its
// per-insert division by a tenth relies on.
int insertCount()
{
    if (const char* text = std::getenv("TESSAVANE_BENCH_COLLECTION_INSERTS")) {
        const int value = std::atoi(text);
        if (value >= 10) {
            return value;
        }
    }
    return defaultInsertCount;
}

using bench::ScratchDatabase;

// Three storage roots with five boxes each, so every copy's search row walks a location path.
std::vector<std::string> addLocations(SQLiteDatabase& db)
{
    // Holds the 15 box ids only. The roots are left out, so a copy is never filed directly under a
    // root and its location path has two levels.
    std::vector<std::string> ids;
    for (int root = 0; root < 3; ++root) {
        const auto rootID = "loc-root-" + std::to_string(root);
        // The root row goes in before its boxes, since each box names it as parent_id.
        db.run("INSERT INTO collection_locations (id, parent_id, name, kind, sort_order) VALUES (?, NULL, ?, "
               "'binder', ?);",
               [&](SQLiteStatement& s) {
                   s.bind(rootID, 1);
                   s.bind("Shelf " + std::to_string(root), 2);
                   s.bind(std::int64_t{root}, 3);
               });
        for (int box = 0; box < 5; ++box) {
            const auto boxID = rootID + "-box-" + std::to_string(box);
            db.run("INSERT INTO collection_locations (id, parent_id, name, kind, sort_order) VALUES (?, ?, ?, "
                   "'box', ?);",
                   [&](SQLiteStatement& s) {
                       s.bind(boxID, 1);
                       s.bind(rootID, 2);
                       s.bind("Box " + std::to_string(box), 3);
                       s.bind(std::int64_t{box}, 4);
                   });
            ids.push_back(boxID);
        }
    }
    return ids;
}

// Series, sets, cards with a rarity, an artist, one or two species and two print variants, by SQL.
void fillGeneratedCatalog(SQLiteDatabase& db)
{
    // Turns the constants into text for the SQL below. They are compile-time integers, so joining
    // them into the statement needs no quoting or binding.
    const auto n = [](int value) { return std::to_string(value); };
    // One transaction covers the whole fill, so it commits once and a partly filled catalog is not
    // kept. The statements run from parents to children: series before sets, and sets, rarities
    // and artists before the cards that name them.
    db.transaction([&] {
        // The recursive query counts i from 1 to the limit inclusive, because the row for i + 1 is
        // added while i is still below it. SQLite thus makes the rows itself, without a bound
        // statement per row.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   n(generatedSeriesCount) +
                   ")\nINSERT INTO series (id, provider, provider_series_id, name) "
                   "SELECT 'series-' || i, 'tcgdex', 's' || i, 'Series ' || i FROM n;");
        // The series is i % 21 + 1, which stays within the existing ids 1 to 21: set 20 goes to
        // series-21 and set 21 to series-1. Release years run from 1999 to 2023 in the same way.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n(generatedSetCount) +
                   ")\nINSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, "
                   "official_card_count) SELECT 'set-' || i, 'tcgdex', 'set' || i, 'series-' || (i % " +
                   n(generatedSeriesCount) + " + 1), 'Set ' || i, printf('%04d-01-01', 1999 + i % 25), 110 FROM n;");
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)\n"
                   "INSERT INTO rarities (id, provider, name, sort_order) "
                   "SELECT 'rarity-' || i, 'tcgdex', 'Rarity ' || i, i FROM n;");
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)\n"
                   "INSERT INTO artists (id, provider, name) SELECT 'artist-' || i, 'tcgdex', 'Artist ' || i FROM n;");
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1025)\n"
                   "INSERT INTO pokemon (id, national_pokedex_id, name, created_at, updated_at) "
                   "SELECT 'pokemon-' || i, i, 'Species ' || i, '2024-01-01T00:00:00.000Z', "
                   "'2024-01-01T00:00:00.000Z' FROM n;");
        // Each attribute is derived from i, so every run builds the same cards. Card 5001 becomes
        // 'Card 1 J' in set-206 with collector number 2, while card 1 is 'Card 1 B': the number in
        // a name repeats after 5,000 cards but the letter shifts. Out of ten consecutive cards,
        // one is a Trainer, one an Energy and eight are Pokemon.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n(generatedCardCount) +
                   ")\nINSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                   "supertype, rarity_id, illustrator_id, release_date, created_at, updated_at) "
                   "SELECT 'card-' || i, 'tcgdex', 'c' || i, 'set-' || (i % " +
                   n(generatedSetCount) +
                   " + 1), 'Card ' || (i % 5000) || ' ' || char(65 + i % 26), (i % 200) + 1, "
                   "CASE i % 10 WHEN 0 THEN 'Trainer' WHEN 1 THEN 'Energy' ELSE 'Pokemon' END, "
                   "'rarity-' || (i % 12 + 1), 'artist-' || (i % 400 + 1), printf('%04d-06-01', 1999 + i % 25), "
                   "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
        // substr from position 6 drops the five characters of 'card-' and leaves the card's
        // number, so this depends on the id format used above. Card 1024 gets pokemon-1025 and
        // card 1025 wraps to pokemon-1.
        db.execute("INSERT INTO card_pokemon (card_id, pokemon_id, display_order) "
                   "SELECT id, 'pokemon-' || (CAST(substr(id, 6) AS INTEGER) % 1025 + 1), 0 FROM cards "
                   "WHERE supertype = 'Pokemon';");
        db.execute("INSERT OR IGNORE INTO card_pokemon (card_id, pokemon_id, display_order) "
                   "SELECT id, 'pokemon-' || (CAST(substr(id, 6) AS INTEGER) % 997 + 1), 1 FROM cards "
                   "WHERE supertype = 'Pokemon' AND CAST(substr(id, 6) AS INTEGER) % 20 = 0;");
        // The normal variant is the one marked default, so catalogCards picks 'card-7-normal' over
        // 'card-7-reverse' for card 7.
        db.execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, is_default, "
                   "created_at) SELECT id || '-normal', id, 'tcgdex', 'normal', 'Normal', 1, created_at FROM cards;");
        db.execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, is_default, "
                   "created_at) SELECT id || '-reverse', id, 'tcgdex', 'reverse', 'Reverse Holo', 0, created_at "
                   "FROM cards;");
    });
}

// Reads an optional field: a missing key, a JSON null and a value of another type all give an
// empty optional instead of throwing. Fields read with at() are required, and one that is missing
// throws out of the fill.
std::optional<std::string> textOf(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// The real series, sets and cards with their rarities, artists, species (by dex number) and print variants.
bool fillRealCatalog(SQLiteDatabase& db)
{
    // Read before the transaction opens, so when there is no document the function returns with
    // nothing written.
    const auto document = bench::readFullCatalogDocument();
    if (!document) {
        return false;
    }
    const std::string stamp = "2024-01-01T00:00:00.000Z";
    // One commit for the whole catalog matters here because each row is its own statement, and
    // SQLite would otherwise commit every one of them separately.
    db.transaction([&] {
        for (const auto& series : document->at("series")) {
            db.run("INSERT INTO series (id, provider, provider_series_id, name) VALUES (?, 'tcgdex', ?, ?);",
                   [&](SQLiteStatement& s) {
                       s.bind("series-" + series.at("id").get<std::string>(), 1);
                       s.bind(series.at("id").get<std::string>(), 2);
                       s.bind(series.at("name").get<std::string>(), 3);
                   });
        }
        for (const auto& set : document->at("sets")) {
            db.run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date) "
                   "VALUES (?, 'tcgdex', ?, ?, ?, ?);",
                   [&](SQLiteStatement& s) {
                       s.bind("set-" + set.at("id").get<std::string>(), 1);
                       s.bind(set.at("id").get<std::string>(), 2);
                       s.bind("series-" + set.at("serie").at("id").get<std::string>(), 3);
                       s.bind(set.at("name").get<std::string>(), 4);
                       s.bind(textOf(set, "releaseDate"), 5);
                   });
        }
        for (const auto& card : document->at("cards")) {
            const auto id = "card-" + card.at("id").get<std::string>();
            const auto rarity = textOf(card, "rarity");
            const auto artist = textOf(card, "illustrator");
            // Rarities and artists have no list of their own in what is read here, so they are
            // gathered from the cards. The id is made from the name, which lets cards with the
            // same rarity meet on one row, and OR IGNORE passes over the repeats. The row goes in
            // before the card that refers to it.
            if (rarity) {
                db.run("INSERT OR IGNORE INTO rarities (id, provider, name) VALUES (?, 'tcgdex', ?);",
                       [&](SQLiteStatement& s) {
                           s.bind("rarity-" + *rarity, 1);
                           s.bind(*rarity, 2);
                       });
            }
            if (artist) {
                db.run("INSERT OR IGNORE INTO artists (id, provider, name) VALUES (?, 'tcgdex', ?);",
                       [&](SQLiteStatement& s) {
                           s.bind("artist-" + *artist, 1);
                           s.bind(*artist, 2);
                       });
            }
            db.run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                   "supertype, rarity_id, illustrator_id, created_at, updated_at) "
                   "VALUES (?, 'tcgdex', ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                   [&](SQLiteStatement& s) {
                       s.bind(id, 1);
                       s.bind(card.at("id").get<std::string>(), 2);
                       s.bind("set-" + card.at("set").at("id").get<std::string>(), 3);
                       s.bind(card.at("name").get<std::string>(), 4);
                       s.bind(textOf(card, "localId"), 5);
                       s.bind(textOf(card, "category"), 6);
                       // The explicit std::optional gives both branches a common type; a plain
                       // string and nullopt would not compile together. The id must be built
                       // exactly as in the rarity insert above, or the card would point at a row
                       // that does not exist.
                       s.bind(rarity ? std::optional("rarity-" + *rarity) : std::nullopt, 7);
                       s.bind(artist ? std::optional("artist-" + *artist) : std::nullopt, 8);
                       s.bind(stamp, 9);
                       s.bind(stamp, 10);
                   });
            const auto dex = card.find("dexId");
            if (dex != card.end() && dex->is_array()) {
                std::int64_t order = 0;
                for (const auto& number : *dex) {
                    const auto pokemonID = "pokemon-" + std::to_string(number.get<std::int64_t>());
                    // A species has no name of its own in the card data, so it takes the name of
                    // the first card that carries its number. Later cards with that number build
                    // the same id and their insert is ignored.
                    db.run("INSERT OR IGNORE INTO pokemon (id, national_pokedex_id, name, created_at, updated_at) "
                           "VALUES (?, ?, ?, ?, ?);",
                           [&](SQLiteStatement& s) {
                               s.bind(pokemonID, 1);
                               s.bind(number.get<std::int64_t>(), 2);
                               s.bind(card.at("name").get<std::string>(), 3);
                               s.bind(stamp, 4);
                               s.bind(stamp, 5);
                           });
                    db.run("INSERT OR IGNORE INTO card_pokemon (card_id, pokemon_id, display_order) VALUES (?, ?, ?);",
                           [&](SQLiteStatement& s) {
                               s.bind(id, 1);
                               s.bind(pokemonID, 2);
                               // The position advances with every number listed, even if the link
                               // row is then ignored: [3, 6] gives orders 0 and 1, and [3, 3, 6]
                               // puts 6 at order 2.
                               s.bind(order++, 3);
                           });
                }
            }
            const auto variants = card.find("variants");
            if (variants != card.end() && variants->is_array()) {
                // The first variant listed becomes the default, so ["normal", "holo"] stores
                // is_default 1 and 0. A card without a variants array gets no variant rows, and
                // catalogCards then returns it with an empty variantID.
                bool first = true;
                for (const auto& key : *variants) {
                    db.run("INSERT OR IGNORE INTO card_variants (id, card_id, provider, provider_variant_key, "
                           "display_name, is_default, created_at) VALUES (?, ?, 'tcgdex', ?, ?, ?, ?);",
                           [&](SQLiteStatement& s) {
                               s.bind(id + "-" + key.get<std::string>(), 1);
                               s.bind(id, 2);
                               s.bind(key.get<std::string>(), 3);
                               s.bind(key.get<std::string>(), 4);
                               s.bind(std::int64_t{first ? 1 : 0}, 5);
                               s.bind(stamp, 6);
                           });
                    first = false;
                }
            }
        }
    });
    return true;
}

struct CatalogCard {
    std::string id;
    std::optional<std::string> variantID;
};

std::vector<CatalogCard> catalogCards(SQLiteDatabase& db)
{
    // The subquery yields one variant per card, the default first and the lowest id on a tie, or
    // NULL when there is none. The outer ORDER BY fixes the positions in the list, which the
    // seeded random picks in runInserts need to hit the same cards on each run.
    return db.query("SELECT c.id, (SELECT v.id FROM card_variants v WHERE v.card_id = c.id ORDER BY v.is_default DESC, "
                    "v.id LIMIT 1) FROM cards c ORDER BY c.id;",
                    {}, [](SQLiteStatement& row) {
                        return CatalogCard{row.string(0), row.text(1)};
                    });
}

// Inserts `count` copies one by one through the facade, timing each tenth.
void runInserts(benchmark::State& state, ScratchDatabase& scratch)
{
    auto& db = *scratch.database;
    const auto cards = catalogCards(db);
    const auto locations = addLocations(db);
    const int count = insertCount();
    // A fixed seed repeats the same sequence of picks, so runs with equal counts insert the same
    // copies and their times can be compared.
    std::mt19937 random(20240601);
    // Both bounds are inclusive, hence the minus one. The catalog must hold at least one card, as
    // the unsigned subtraction would wrap on an empty list.
    std::uniform_int_distribution<std::size_t> pickCard(0, cards.size() - 1);
    const char* const conditions[] = {"cond-mint", "cond-near-mint", "cond-lightly-played"};

    SQLiteCardRepository repository(scratch.database, NotificationCenter::shared());
    std::vector<double> tenthSeconds(10, 0.0);
    const int tenth = count / 10;
    double totalSeconds = 0.0;
    for (auto _ : state) {
        for (int index = 0; index < count; ++index) {
            const auto& card = cards[pickCard(random)];
            CollectionItem item;
            char idText[32];
            // Zero padding keeps the ids in insertion order as text: index 42 gives
            // bench-item-0000042.
            std::snprintf(idText, sizeof idText, "bench-item-%07d", index);
            item.id = CollectionItemID(idText);
            item.cardID = CardID(card.id);
            // The modulo tests below vary the optional fields without using the random generator:
            // every second copy has a variant if its card has one, every fifth a note and every
            // fourth a price. Quantity and condition both follow index % 3, so they move together,
            // with quantity 1 always cond-mint.
            if (card.variantID && index % 2 == 0) {
                item.cardVariantID = CardVariantID(*card.variantID);
            }
            item.quantity = 1 + index % 3;
            item.conditionID = ConditionID(conditions[index % 3]);
            item.locationID = LocationID(locations[static_cast<std::size_t>(index) % locations.size()]);
            if (index % 5 == 0) {
                item.notes = "binder page " + std::to_string(index % 40);
            }
            if (index % 4 == 0) {
                // Index 52 gives 52 % 50 + 0.99 = 2.99. The cents are parsed from text, which
                // avoids passing through a binary floating-point value.
                item.purchasePrice = Decimal(index % 50) + *Decimal::fromString("0.99");
                item.purchaseCurrency = "USD";
            }
            item.createdAt = std::chrono::system_clock::now();
            item.updatedAt = item.createdAt;
            // The clock starts once the item is complete, so picking the card and building strings
            // are not counted. It is the steady clock, which wall-clock changes do not affect,
            // unlike the system clock used for the stored dates.
            const auto start = Clock::now();
            repository.collection()->insert(item);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            totalSeconds += seconds;
            // When count is not a multiple of 10, the remainder goes into the last bucket. With 25
            // inserts a tenth is 2, so indexes 20 to 24 would give buckets 10 to 12 and are
            // clamped to 9, which then holds indexes 18 to 24.
            tenthSeconds[std::min<std::size_t>(static_cast<std::size_t>(index / std::max(tenth, 1)), 9)] += seconds;
        }
        state.SetIterationTime(totalSeconds);
    }
    const double firstPerInsertMs = tenthSeconds.front() * 1000.0 / tenth;
    // Divides by the real size of the last bucket, remainder included: 25 - 9 * 2 = 7 inserts in
    // the case of 25.
    const double lastPerInsertMs = tenthSeconds.back() * 1000.0 / (count - 9 * tenth);
    state.counters["inserts"] = count;
    state.counters["inserts_per_s"] = count / totalSeconds;
    state.counters["first10_ms_per_insert"] = firstPerInsertMs;
    state.counters["last10_ms_per_insert"] = lastPerInsertMs;
    // Near 1 means the cost per insert stayed flat; 2 would mean that inserts in the last tenth
    // took twice as long as in the first.
    state.counters["last_over_first"] = lastPerInsertMs / firstPerInsertMs;
}

void BM_CollectionInsertGeneratedCatalog(benchmark::State& state)
{
    ScratchDatabase scratch("insert");
    fillGeneratedCatalog(*scratch.database);
    runInserts(state, scratch);
}
// Keep this at one iteration: a second would start again from index 0 with the same item ids, in a
// collection already filled, and add to the same totals. UseManualTime makes the reported time the
// sum set in runInserts, without the catalog fill.
BENCHMARK(BM_CollectionInsertGeneratedCatalog)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CollectionInsertRealCatalog(benchmark::State& state)
{
    ScratchDatabase scratch("insert");
    // Must be settled before runInserts, which cannot pick from an empty catalog.
    if (!fillRealCatalog(*scratch.database)) {
        bench::skipCase(state, "catalog-full.json.xz not found");
        for (auto _ : state) {
        }
        return;
    }
    runInserts(state, scratch);
}
BENCHMARK(BM_CollectionInsertRealCatalog)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
