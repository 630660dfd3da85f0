// The recognition engine's catalog queries (the staged candidate search, the general and energy candidate pools and
// the match breakdown) for a name-only scan, a number-and-total scan and a raw-text scan, over a generated catalog
// of 20,000 cards and over the real catalog /work/shared/fixtures/catalog-full.json.xz when that file exists. Each
// case also steps the very statements the store ran (captured once through SQLite's statement trace, with their
// values inlined) raw on the same connection, and reports both medians and their ratio as counters.
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tessavane;

// A hundred sets of 200 cards make the 20,000 cards. The per-set figure is also stored as each
// set's official count and each card's set total, so the number-and-total scan of this catalog
// must be given "200".
constexpr int recognitionSetCount = 100;
constexpr int recognitionCardsPerSet = 200;

struct GeneratedName {
    const char* name;
    const char* supertype;
    const char* subtype;
};

// The catalog picks from these 32 entries by index, about 625 cards a name, so adding, removing or
// reordering entries changes which card gets which name. Hyphens, apostrophes, a colon and
// suffixes such as "ex" and "VMAX" are there beside plain names.
const std::vector<GeneratedName>& generatedNames()
{
    static const std::vector<GeneratedName> names{
        {"Pikachu", "Pokemon", "Basic"},
        {"Raichu", "Pokemon", "Stage 1"},
        {"Charizard", "Pokemon", "Stage 2"},
        {"Charmander", "Pokemon", "Basic"},
        {"Charmeleon", "Pokemon", "Stage 1"},
        {"Bulbasaur", "Pokemon", "Basic"},
        {"Venusaur", "Pokemon", "Stage 2"},
        {"Squirtle", "Pokemon", "Basic"},
        {"Blastoise", "Pokemon", "Stage 2"},
        {"Ho-Oh", "Pokemon", "Basic"},
        {"Farfetch'd", "Pokemon", "Basic"},
        {"Mr. Mime", "Pokemon", "Basic"},
        {"Type: Null", "Pokemon", "Basic"},
        {"Mewtwo", "Pokemon", "Basic"},
        {"Gengar", "Pokemon", "Stage 2"},
        {"Gardevoir ex", "Pokemon", "Stage 2"},
        {"Lugia V", "Pokemon", "Basic"},
        {"Rayquaza VMAX", "Pokemon", "VMAX"},
        {"Eevee", "Pokemon", "Basic"},
        {"Umbreon", "Pokemon", "Stage 1"},
        {"Snorlax", "Pokemon", "Basic"},
        {"Dragonite", "Pokemon", "Stage 2"},
        {"Professor's Research", "Trainer", "Supporter"},
        {"Boss's Orders", "Trainer", "Supporter"},
        {"Nest Ball", "Trainer", "Item"},
        {"Ultra Ball", "Trainer", "Item"},
        {"Path to the Peak", "Trainer", "Stadium"},
        {"Basic Fire Energy", "Energy", "Basic"},
        {"Basic Water Energy", "Energy", "Basic"},
        {"Basic Lightning Energy", "Energy", "Basic"},
        {"Double Turbo Energy", "Energy", "Special"},
        {"Jet Energy", "Energy", "Special"},
    };
    return names;
}

// Lettered numbers for some cards of each set, as promos and gallery cards have.
std::string generatedCollectorNumber(int number)
{
    // The higher range is tested first because its numbers also pass the second test. Of the 200
    // numbers in a set, 1 to 185 stay plain, 186 to 190 become SV1 to SV5, and 191 to 200 become
    // TG1 to TG10.
    if (number > 190) {
        return "TG" + std::to_string(number - 190);
    }
    if (number > 185) {
        return "SV" + std::to_string(number - 185);
    }
    return std::to_string(number);
}

class RecognitionCatalogDatabase : public bench::ScratchDatabase {
public:
    RecognitionCatalogDatabase()
        : ScratchDatabase("recognition-catalog")
    {
        // The order matters: the rows are written by plain SQL, then the search index is seen to,
        // and only then are the planner statistics gathered, so that they describe the filled
        // tables.
        fill();
        CatalogStore(*database).repairEmptyCardsSearchIndex();
        database->execute("ANALYZE;");
    }

private:
    void fill()
    {
        const std::vector<std::string> types{"Grass", "Fire", "Water", "Lightning", "Psychic", "Fighting"};
        // A fixed seed gives the same catalog in every run. The generator's sequence is set by the
        // C++ standard, and the remainder below is used in place of a library distribution, whose
        // results may differ between standard libraries.
        std::mt19937 random(7);
        // One transaction covers the whole fill. Each card writes five rows (the card, its type,
        // an attack and two images), so 100,000 inserts would otherwise each be committed on their
        // own.
        database->transaction([&] {
            for (std::size_t index = 0; index < types.size(); ++index) {
                database->run("INSERT INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) "
                              "VALUES (?, 'tcgdex', ?, ?, ?, ?);",
                              [&](SQLiteStatement& statement) {
                                  // addCard builds the same "tcgtype." id from the type's name to
                                  // link a card to its type, so the two spellings must change
                                  // together.
                                  statement.bind("tcgtype." + types[index], 1);
                                  statement.bind(types[index], 2);
                                  statement.bind(types[index], 3);
                                  statement.bind(types[index], 4);
                                  statement.bind(static_cast<std::int64_t>(index), 5);
                              });
            }
            database->execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES "
                              "('series.1', 'tcgdex', '1', 'Series');");
            for (int set = 0; set < recognitionSetCount; ++set) {
                database->run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, abbreviation, "
                              "official_card_count) VALUES (?, 'tcgdex', ?, 'series.1', ?, ?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind("set." + std::to_string(set), 1);
                                  statement.bind(std::to_string(set), 2);
                                  statement.bind("Expansion " + std::to_string(set), 3);
                                  statement.bind("X" + std::to_string(set), 4);
                                  statement.bind(std::int64_t{recognitionCardsPerSet}, 5);
                              });
            }
            for (int card = 0; card < recognitionSetCount * recognitionCardsPerSet; ++card) {
                // Names are drawn at random while types go round in turn, so the two are
                // unrelated: card 8 is always Water (8 % 6 = 2), whatever its name says.
                addCard(card, generatedNames()[random() % generatedNames().size()], types[card % types.size()]);
            }
        });
    }

    void addCard(int card, const GeneratedName& name, const std::string& type)
    {
        const auto id = "card." + std::to_string(card);
        // Integer division puts 200 consecutive cards in each set, and the remainder gives the
        // number within it. Card 399 falls in set 1 with remainder 199, which becomes number 200
        // and is stored as "TG10".
        const int set = card / recognitionCardsPerSet;
        database->run(
            "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
            "set_total, supertype, primary_subtype, hp, rules_text, created_at, updated_at) VALUES (?, 'tcgdex', "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
            [&](SQLiteStatement& statement) {
                statement.bind(id, 1);
                statement.bind(id, 2);
                statement.bind("set." + std::to_string(set), 3);
                statement.bind(name.name, 4);
                statement.bind(generatedCollectorNumber(card % recognitionCardsPerSet + 1), 5);
                statement.bind(std::int64_t{recognitionCardsPerSet}, 6);
                statement.bind(name.supertype, 7);
                statement.bind(name.subtype, 8);
                // Hit points run from 40 to 230 in steps of 10 and repeat every 20 cards, for
                // trainers and energies too. Card 8 gets 120, the value the name-only scan asks
                // for.
                statement.bind(static_cast<std::int64_t>(40 + (card % 20) * 10), 9);
                // The view makes this a comparison of text; two plain character pointers would be
                // compared by address.
                const bool trainer = std::string_view(name.supertype) == "Trainer";
                // Only trainers carry rules text, and all of them the same sentence, which is word
                // for word the raw-text scan's. That scan therefore meets many equally good rows,
                // and a change to either sentence must be made to both.
                statement.bind(
                    trainer ? std::optional<std::string>("Discard your hand and draw 7 cards.") : std::nullopt, 10);
            });
        database->run("INSERT INTO card_types (card_id, tcg_type_id) VALUES (?, ?);", [&](SQLiteStatement& statement) {
            statement.bind(id, 1);
            statement.bind("tcgtype." + type, 2);
        });
        // Every card has the same attack, so an attack name tells no card from another in this
        // catalog.
        database->run("INSERT INTO card_attacks (id, card_id, name, display_order) VALUES (?, ?, 'Tackle', 0);",
                      [&](SQLiteStatement& statement) {
                          statement.bind(id + ".attack.0", 1);
                          statement.bind(id, 2);
                      });
        for (const char* kind : {"cardSmall", "cardLarge"}) {
            database->run("INSERT INTO card_images (id, card_id, kind, provider, remote_url, created_at, updated_at) "
                          "VALUES (?, ?, ?, 'tcgdex', ?, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                          [&](SQLiteStatement& statement) {
                              statement.bind(id + ".image." + kind, 1);
                              statement.bind(id, 2);
                              statement.bind(std::string(kind), 3);
                              statement.bind("https://assets.example/" + id + "/" + kind + ".webp", 4);
                          });
        }
    }
};

// The whole English catalog stored card by card through the store, then indexed once.
class RealRecognitionCatalog : public bench::ScratchDatabase {
public:
    // The catalog is only read while this constructor runs, and no reference to it is kept by this
    // class.
    explicit RealRecognitionCatalog(const bench::IngestCatalog& catalog)
        : ScratchDatabase("real-recognition-catalog")
    {
        bench::storeCatalogCardByCard(*database, catalog);
        CatalogStore(*database).repairEmptyCardsSearchIndex();
    }
};

// The scans of the cases.
struct RecognitionScanCase {
    const char* label;
    ExtractedCardMetadata metadata;
};

// The number and total come from the caller because the two catalogs number their cards
// differently. The generated catalog stores its plain numbers without leading zeros, so its "007"
// is written otherwise than the stored "7".
std::vector<RecognitionScanCase> recognitionScans(const char* number, const char* total)
{
    ExtractedCardMetadata nameOnly;
    nameOnly.probableName = "Charizard";
    nameOnly.cardFamily = CardFamily::pokemon;
    nameOnly.hp = 120;

    // Family and hit points are left unset here, so this scan differs from the name-only one by
    // more than the number and total it adds.
    ExtractedCardMetadata numberAndTotal;
    numberAndTotal.probableName = "Pikachu";
    numberAndTotal.collectorNumber = number;
    numberAndTotal.setTotal = total;

    ExtractedCardMetadata rawText;
    rawText.rawText = "Discard your hand and draw 7 cards.";
    return {{"NameOnly", nameOnly}, {"NumberAndTotal", numberAndTotal}, {"RawText", rawText}};
}

// The operations of the cases, each with the limit the recognition service asks for.
using RecognitionOperation = std::function<std::size_t(RecognitionCatalogStore&, const ExtractedCardMetadata&)>;

// Each operation is reduced to one count, which lets a single timing routine run all four and
// gives it a result to keep alive.
std::vector<std::pair<const char*, RecognitionOperation>> recognitionOperations()
{
    return {
        {"StagedSearch",
         [](RecognitionCatalogStore& store, const ExtractedCardMetadata& scan) {
             return store.recognitionRowsUngated(scan, 25).size();
         }},
        {"GeneralPool",
         [](RecognitionCatalogStore& store, const ExtractedCardMetadata& scan) {
             return store.generalRecognitionPool(scan, 25).rows.size();
         }},
        {"EnergyPool",
         [](RecognitionCatalogStore& store, const ExtractedCardMetadata& scan) {
             // The energy type is fixed to fire for all three scans, including those that name a
             // Pokémon or hold only raw text.
             return store.energyRecognitionPool(scan, 25, PokemonTypeClassification::fire).rows.size();
         }},
        {"Breakdown",
         [](RecognitionCatalogStore& store, const ExtractedCardMetadata& scan) {
             // This sums two match counts, so the "rows" counter of the breakdown cases is a
             // number of matches and not of rows returned.
             const auto counts = store.recognitionMatchBreakdown(scan);
             return static_cast<std::size_t>(counts.name + counts.number);
         }},
    };
}

sqlite3* connectionOf(SQLiteDatabase& database)
{
    // A trivial statement is prepared just to ask SQLite which connection it belongs to. That
    // connection stays the database's own, so callers must not close it.
    return sqlite3_db_handle(database.prepare("SELECT 1;").handle());
}

// The statements one run of the operation steps, with their bound values inlined.
std::vector<std::string> capturedStatements(SQLiteDatabase& database, const std::function<void()>& run)
{
    std::vector<std::string> statements;
    auto* connection = connectionOf(database);
    // The callback is a plain C function pointer, so the lambda cannot capture; the vector reaches
    // it through the context argument, passed last.
    sqlite3_trace_v2(
        connection, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
            // Statements that begin with a comment are those the full-text module runs inside the store's own.
            if (expanded && std::string_view(expanded).substr(0, 3) != "-- ") {
                static_cast<std::vector<std::string>*>(context)->emplace_back(expanded);
                sqlite3_free(expanded);
            }
            return 0;
        },
        &statements);
    // The operation has to run between the two trace calls, as only statements started while the
    // callback is set are recorded.
    run();
    // Tracing ends before the function returns because the callback holds a pointer to the local
    // vector, and so that the timed runs do not pay for it.
    sqlite3_trace_v2(connection, 0, nullptr, nullptr);
    return statements;
}

// Prepares and steps each statement to its end, reading every column as text.
std::size_t steppedRaw(sqlite3* connection, const std::vector<std::string>& statements)
{
    std::size_t bytes = 0;
    for (const auto& sql : statements) {
        sqlite3_stmt* statement = nullptr;
        // Every statement is compiled afresh on each pass, so the raw time includes preparing as
        // well as stepping. One that does not compile is skipped and adds nothing to the time's
        // work; finalizing its null handle does nothing.
        if (sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(statement);
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // The text is asked for first because the byte count then refers to that text
                // form: an integer 120 counts as 3 bytes, a NULL as 0. The sum gives the caller a
                // value that depends on every column read.
                sqlite3_column_text(statement, column);
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
            }
        }
        sqlite3_finalize(statement);
    }
    return bytes;
}

// Takes its values by copy, so sorting leaves the caller's list in its order. The list must not be
// empty. An odd count takes the middle value, as index 20 of 41; an even one averages the middle
// two, so 1, 2, 3, 10 gives 2.5.
double recognitionMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void storeBesideRaw(benchmark::State& state, SQLiteDatabase& database, const ExtractedCardMetadata& scan,
                    const RecognitionOperation& operation)
{
    using Clock = std::chrono::steady_clock;
    RecognitionCatalogStore store(database);
    // The capturing run comes before the loop and is not timed, and it also leaves the
    // connection's cache warm for both sides. Its statements stand for every later run, which
    // holds because the scan and the data do not change.
    const auto statements = capturedStatements(database, [&] { operation(store, scan); });
    auto* connection = connectionOf(database);
    std::vector<double> storeTimes;
    std::vector<double> rawTimes;
    std::size_t rows = 0;
    for (auto _ : state) {
        // The library's own time for a case covers the store run and the raw run together; the
        // separate figures are the counters set below.
        auto start = Clock::now();
        rows = operation(store, scan);
        benchmark::DoNotOptimize(rows);
        storeTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        benchmark::DoNotOptimize(steppedRaw(connection, statements));
        rawTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const auto storeMedian = recognitionMedian(storeTimes);
    const auto rawMedian = recognitionMedian(rawTimes);
    state.counters["store_median_ms"] = storeMedian;
    state.counters["raw_median_ms"] = rawMedian;
    // The floor of a millionth of a millisecond keeps the division defined when the raw median is
    // zero, as when no statement was captured.
    state.counters["ratio"] = storeMedian / std::max(rawMedian, 1e-6);
    state.counters["statements"] = static_cast<double>(statements.size());
    state.counters["rows"] = static_cast<double>(rows);
}

void registerCases(const std::string& prefix, const std::function<SQLiteDatabase&()>& database, const char* number,
                   const char* total)
{
    // Three scans by four operations make twelve cases a catalog, with names such as
    // "generatedStagedSearch/NameOnly". The prefix is joined without a separator.
    for (const auto& scan : recognitionScans(number, total)) {
        for (const auto& [name, operation] : recognitionOperations()) {
            // The case runs long after this function has returned, so the lambda holds copies of
            // the database getter, the metadata and the operation; references to the loop
            // variables would dangle by then.
            benchmark::RegisterBenchmark((prefix + name + "/" + scan.label).c_str(),
                                         [database, metadata = scan.metadata, operation](benchmark::State& state) {
                                             // The getter is called only when a case runs, so a
                                             // catalog is built by the first case that needs it,
                                             // before that case's timed loop, and not at all when
                                             // a filter leaves its cases out.
                                             storeBesideRaw(state, database(), metadata, operation);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(41);
        }
    }
}

// Initializing this constant is what registers the cases, during static initialization and so
// before the benchmark library's main looks for them. The value itself carries nothing.
const bool recognitionCasesRegistered = [] {
    registerCases(
        "generated",
        []() -> SQLiteDatabase& {
            static RecognitionCatalogDatabase instance;
            return *instance.database;
        },
        "007", "200");
    // Registered only when the real catalog can be read, so the program runs without it.
    static const auto document = bench::readFullCatalog();
    if (document) {
        registerCases(
            "real",
            []() -> SQLiteDatabase& {
                // The document is a static of the enclosing lambda, so it can be used here without
                // a capture and is still alive when the case runs, after registration has ended.
                static RealRecognitionCatalog instance(*document);
                return *instance.database;
            },
            "58", "102");
    }
    return true;
}();

} // namespace
