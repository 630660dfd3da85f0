// The import of a collector's file, read and committed as the import page does it, against inserting the copies it
// ends with through the collection store, one insertCollectionItem each in one transaction, in the same run on the
// same generated catalog (25,000 cards): 10,000 rows of one card (each two rows merging into one copy) and 10,000
// rows of distinct cards. Then the resident rise of a 64 MB JSON document's whole import over the process's size
// before it. Last, files as other tools write them, matched by name, set and number on the real English catalog
// stored card by card: 10,000 rows of distinct cards against the same copies' inserts, the same file imported again
// into the copies the first import stored, and 10,000 and 80,000 rows of one card that do not merge (each its own
// note), whose times should grow with the row count. Those skip when the real catalog fixture is absent. A case
// that imports twice reports both passes, the first (cold) and the second (warm); its time is their mean.
#include "ceilings.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "generated_collection.h"
#include "models/portability/collection_csv.h"
#include "real_catalog.h"
#include "resident_peak_watch.h"
#include "scratch_database.h"
#include "services/portability/collection_import_service.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace tessavane;
using Clock = std::chrono::steady_clock;

// No copies and nothing they left behind, as a new profile has: their sync records and hydration requests too, and
// the search index rebuilt empty, since deleted search rows leave their terms in it until a merge drops them. Each
// case then starts as the first did, whatever the cases before it wrote.
void emptyCollection(SQLiteDatabase& database)
{
    database.execute("DELETE FROM collection_items; DELETE FROM collection_fts; DELETE FROM sync_outbox; "
                     "DELETE FROM collection_activity; DELETE FROM collection_stacks; DELETE FROM import_issues; "
                     "DELETE FROM import_sessions; DELETE FROM collection_card_flags; "
                     "DELETE FROM sync_entity_metadata; DELETE FROM owned_variant_hydration; "
                     "INSERT INTO collection_fts (collection_fts) VALUES ('rebuild');");
    database.checkpointWAL();
}

class ImportFixture {
public:
    ImportFixture()
        : m_scratch("collection-import")
    {
        bench::fillGeneratedCollection(db(), {});
        empty();
    }

    SQLiteDatabase& db() { return *m_scratch.database; }
    std::filesystem::path file(const std::string& name) const { return m_scratch.folder() / name; }

    void empty() { emptyCollection(db()); }

private:
    bench::ScratchDatabase m_scratch;
};

ImportFixture& fixture()
{
    static ImportFixture shared;
    return shared;
}

struct Row {
    std::string card;
    std::string notes;
};

// The file's text and the copies an import of it ends with.
struct Workload {
    std::string csv;
    std::vector<CollectionItem> copies;
};

Workload workload(const std::vector<Row>& rows)
{
    Workload work;
    work.csv = "Internal Card ID,Card Name,Quantity,Condition,Notes\n";
    for (const auto& row : rows) {
        work.csv += CollectionCSV::row({row.card, "Card", "1", "Near Mint", row.notes}) + "\n";
        if (!work.copies.empty() && work.copies.back().cardID.rawValue() == row.card &&
            work.copies.back().notes == row.notes) {
            ++work.copies.back().quantity;
            continue;
        }
        CollectionItem copy;
        copy.id = CollectionItemID("copy-" + std::to_string(work.copies.size()));
        copy.cardID = CardID(row.card);
        copy.quantity = 1;
        copy.conditionID = ConditionID("cond-near-mint");
        copy.locationID = LocationID("loc-main");
        copy.notes = row.notes;
        copy.purchaseSource = "import";
        work.copies.push_back(std::move(copy));
    }
    return work;
}

// One pass's times: the whole import, its preview alone, and the inserts of the copies it ends with.
struct ImportPass {
    double imported = 0;
    double parsed = 0;
    double inserted = 0;
};

// A case of one pass reports it under plain names; a case of several, each pass under its own prefix: "cold_" for
// the first, on a file the case has not read yet, "warm_" for the second, "warm3_" and on after it.
void reportPasses(benchmark::State& state, const std::vector<ImportPass>& passes)
{
    for (std::size_t index = 0; index < passes.size(); ++index) {
        const std::string prefix = passes.size() == 1 ? ""
                                   : index == 0       ? "cold_"
                                   : index == 1       ? "warm_"
                                                      : "warm" + std::to_string(index + 1) + "_";
        const auto& pass = passes[index];
        state.counters[prefix + "import_ms"] = pass.imported;
        state.counters[prefix + "preview_ms"] = pass.parsed;
        state.counters[prefix + "store_insert_ms"] = pass.inserted;
        state.counters[prefix + "ratio"] = pass.inserted > 0 ? pass.imported / pass.inserted : 0;
    }
}

template <typename Data>
void importAgainstStoreInserts(benchmark::State& state, Data& data, const std::string& csv,
                               const std::vector<CollectionItem>& expected)
{
    const auto path = data.file("rows.csv");
    std::ofstream(path, std::ios::binary) << csv;
    NotificationCenter notifications;
    std::vector<ImportPass> passes;
    std::int64_t copies = 0;
    for (auto _ : state) {
        ImportPass pass;
        state.PauseTiming();
        data.empty();
        state.ResumeTiming();
        auto start = Clock::now();
        data.db().transaction([&] {
            CollectionStore store(data.db());
            for (auto copy : expected) {
                copy.createdAt = std::chrono::system_clock::now();
                copy.updatedAt = copy.createdAt;
                static_cast<void>(store.insertCollectionItem(copy, CollectionActivitySource::import, {}));
            }
        });
        pass.inserted = millisecondsSince(start);
        state.PauseTiming();
        data.empty();
        state.ResumeTiming();
        start = Clock::now();
        CollectionImportService service(data.db(), notifications);
        const auto preview = service.parse(path, "rows.csv", ImportCollisionPolicy::incrementCompatible);
        pass.parsed = millisecondsSince(start);
        const auto result = service.commit(preview, ImportCollisionPolicy::incrementCompatible);
        pass.imported = millisecondsSince(start);
        state.SetIterationTime(pass.imported / 1000);
        passes.push_back(pass);
        copies = data.db().scalarInt("SELECT COUNT(*) FROM collection_items;");
        if (result.failed + result.needsReview > 0 || copies != static_cast<std::int64_t>(expected.size())) {
            bench::failWrongResult(state, "the import did not end with the same copies");
        }
    }
    reportPasses(state, passes);
    state.counters["copies"] = static_cast<double>(copies);
}

void BM_ImportTenThousandRowsOfOneCard(benchmark::State& state)
{
    std::vector<Row> rows;
    for (int index = 0; index < 10'000; ++index) {
        rows.push_back({"card-1", "copy " + std::to_string(index / 2)});
    }
    const auto work = workload(rows);
    importAgainstStoreInserts(state, fixture(), work.csv, work.copies);
}
BENCHMARK(BM_ImportTenThousandRowsOfOneCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportTenThousandDistinctCards(benchmark::State& state)
{
    std::vector<Row> rows;
    for (int index = 1; index <= 10'000; ++index) {
        rows.push_back({"card-" + std::to_string(index), "kept, \"as is\""});
    }
    const auto work = workload(rows);
    importAgainstStoreInserts(state, fixture(), work.csv, work.copies);
}
BENCHMARK(BM_ImportTenThousandDistinctCards)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A collection document of about 64 MB: items over the catalog's cards, each with a long note of its own.
std::filesystem::path largeDocument()
{
    const auto path = fixture().file("large.json");
    std::ofstream out(path, std::ios::binary);
    out << R"({"appVersion":"1.0.0","collectionItems":[)";
    const std::string padding(400, 'n');
    std::uintmax_t written = 0;
    for (int index = 0; written < (std::uintmax_t{64} << 20); ++index) {
        const auto item = std::string(index == 0 ? "" : ",") +
                          "\n    {\"cardName\": \"Card\", \"conditionCode\": "
                          "\"near_mint\", \"internalCardID\": \"card-" +
                          std::to_string(index % 25'000 + 1) +
                          "\", \"isFavorite\": false, \"isForSale\": false, \"isForTrade\": false, \"isGraded\": "
                          "false, \"locationPath\": \"Main Collection\", \"notes\": \"" +
                          padding + std::to_string(index) +
                          "\", \"quantity\": 1, \"seriesName\": \"Series\", \"setName\": \"Set\", \"unused\": "
                          "{\"kept\": [1, 2, 3]}}";
        out << item;
        written += item.size();
    }
    out << R"(],"exportedAt":"2025-01-01T00:00:00.000Z","format":"tessavane-collection","format_version":1,)"
        << R"("locations":[],"version":1,"wishlist":[]})";
    return path;
}

void BM_ImportLargeJSONResidentRise(benchmark::State& state)
{
    auto& data = fixture();
    const auto path = largeDocument();
    NotificationCenter notifications;
    std::int64_t imported = 0;
    for (auto _ : state) {
        data.empty();
        const bench::ResidentPeakWatch watch;
        const auto start = Clock::now();
        {
            CollectionImportService service(data.db(), notifications);
            const auto preview = service.parse(path, "large.json", ImportCollisionPolicy::incrementCompatible);
            state.counters["preview_rise_mb"] = watch.riseMegabytes();
            imported = service.commit(preview, ImportCollisionPolicy::incrementCompatible).imported;
        }
        state.SetIterationTime(millisecondsSince(start) / 1000);
        state.counters["rise_mb"] = watch.riseMegabytes();
    }
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["imported"] = static_cast<double>(imported);
}
BENCHMARK(BM_ImportLargeJSONResidentRise)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The real catalog stored card by card, with no copies; its cards by name, set name and collector number.
class RealCatalogImport {
public:
    struct Card {
        std::string id;
        std::string name;
        std::string set;
        std::string number;
    };

    RealCatalogImport()
        : m_scratch("collection-import-real")
    {
        const auto catalog = bench::readFullCatalog();
        if (!catalog) {
            return;
        }
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
        static_cast<void>(bench::storeCatalogCardByCard(db(), *catalog));
        empty();
        m_cards = db().query("SELECT c.id, c.name, st.name, c.collector_number FROM cards c JOIN sets st ON st.id = "
                             "c.set_id WHERE c.primary_provider != 'user' AND c.collector_number <> '' ORDER BY c.id;",
                             {}, [](SQLiteStatement& row) {
                                 return Card{row.string(0), row.string(1), row.string(2), row.string(3)};
                             });
    }

    bool ready() const { return !m_cards.empty(); }
    SQLiteDatabase& db() { return *m_scratch.database; }
    std::filesystem::path file(const std::string& name) const { return m_scratch.folder() / name; }
    const std::vector<Card>& cards() const { return m_cards; }

    // Compacted too, as a new profile's file is: the pages the deleted copies leave free would have each import
    // write into the holes the case before it left, and its time follow what ran before. The compacted file is then
    // checkpointed, or the log's own thread would still be copying the whole file back while the import is timed.
    void empty()
    {
        emptyCollection(db());
        db().execute("VACUUM;");
        db().checkpointWAL();
    }

private:
    bench::ScratchDatabase m_scratch;
    std::vector<Card> m_cards;
};

// The real catalog, or none with the case skipped when its fixture is absent.
RealCatalogImport* readyRealCatalog(benchmark::State& state)
{
    static RealCatalogImport shared;
    if (!shared.ready()) {
        bench::skipCase(state, "the real catalog fixture is absent");
        return nullptr;
    }
    return &shared;
}

// A file as another tool writes it, with no identifiers: name, set, number, quantity, condition, a note each.
std::string namedRowsCSV(const std::vector<const RealCatalogImport::Card*>& rows)
{
    std::string csv = "Name,Set,Number,Quantity,Condition,Notes\n";
    for (std::size_t index = 0; index < rows.size(); ++index) {
        csv += CollectionCSV::row({rows[index]->name, rows[index]->set, rows[index]->number, "1", "Near Mint",
                                   "row " + std::to_string(index)}) +
               "\n";
    }
    return csv;
}

std::vector<CollectionItem> copiesOf(const std::vector<const RealCatalogImport::Card*>& rows)
{
    std::vector<CollectionItem> copies;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        CollectionItem copy;
        copy.id = CollectionItemID("copy-" + std::to_string(index));
        copy.cardID = CardID(rows[index]->id);
        copy.quantity = 1;
        copy.conditionID = ConditionID("cond-near-mint");
        copy.language = "en";
        copy.languageID = LanguageID("lang-en");
        copy.locationID = LocationID("loc-main");
        copy.notes = "row " + std::to_string(index);
        copy.purchaseSource = "import";
        copies.push_back(std::move(copy));
    }
    return copies;
}

// Cards whose name, set and number name them alone, so every row matches.
std::vector<const RealCatalogImport::Card*> uniquelyNamedCards(const RealCatalogImport& data)
{
    std::map<std::tuple<std::string, std::string, std::string>, int> uses;
    for (const auto& card : data.cards()) {
        ++uses[{Text::lowercased(card.set), card.number, card.name}];
    }
    std::vector<const RealCatalogImport::Card*> unique;
    for (const auto& card : data.cards()) {
        if (uses[{Text::lowercased(card.set), card.number, card.name}] == 1) {
            unique.push_back(&card);
        }
    }
    return unique;
}

// 10,000 distinct cards spread over the whole catalog.
std::vector<const RealCatalogImport::Card*> tenThousandNamedCards(const RealCatalogImport& data)
{
    const auto unique = uniquelyNamedCards(data);
    std::vector<const RealCatalogImport::Card*> rows;
    for (std::size_t index = 0; index < 10'000 && !unique.empty(); ++index) {
        rows.push_back(unique[index * unique.size() / 10'000]);
    }
    return rows;
}

void BM_ImportTenThousandNamedRowsOfTheRealCatalog(benchmark::State& state)
{
    auto* found = readyRealCatalog(state);
    if (!found) {
        return;
    }
    auto& data = *found;
    const auto rows = tenThousandNamedCards(data);
    importAgainstStoreInserts(state, data, namedRowsCSV(rows), copiesOf(rows));
}
BENCHMARK(BM_ImportTenThousandNamedRowsOfTheRealCatalog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The same 10,000 named rows imported a second time, each adding to the copy the first import stored, against the
// first import: the adding is written in slices of a few thousand copies, and should cost about what inserting does.
void BM_ImportNamedRowsAgainIntoTheirStoredCopies(benchmark::State& state)
{
    auto* found = readyRealCatalog(state);
    if (!found) {
        return;
    }
    auto& data = *found;
    const auto rows = tenThousandNamedCards(data);
    const auto path = data.file("again.csv");
    std::ofstream(path, std::ios::binary) << namedRowsCSV(rows);
    NotificationCenter notifications;
    const auto importFile = [&] {
        CollectionImportService service(data.db(), notifications);
        const auto preview = service.parse(path, "again.csv", ImportCollisionPolicy::incrementCompatible);
        return service.commit(preview, ImportCollisionPolicy::incrementCompatible);
    };
    double first = 0;
    double again = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data.empty();
        state.ResumeTiming();
        auto start = Clock::now();
        const auto stored = importFile();
        first = millisecondsSince(start);
        start = Clock::now();
        const auto added = importFile();
        again = millisecondsSince(start);
        state.SetIterationTime(again / 1000);
        const auto doubled = data.db().scalarInt("SELECT COUNT(*) FROM collection_items WHERE quantity = 2;");
        if (stored.imported != added.imported || doubled != static_cast<std::int64_t>(rows.size())) {
            bench::failWrongResult(state, "the second import did not add one to every copy");
        }
    }
    state.counters["first_ms"] = first;
    state.counters["again_ms"] = again;
    state.counters["ratio"] = first > 0 ? again / first : 0;
}
BENCHMARK(BM_ImportNamedRowsAgainIntoTheirStoredCopies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportNamedRowsOfOneRealCard(benchmark::State& state)
{
    auto* found = readyRealCatalog(state);
    if (!found) {
        return;
    }
    auto& data = *found;
    const auto unique = uniquelyNamedCards(data);
    const std::vector<const RealCatalogImport::Card*> rows(static_cast<std::size_t>(state.range(0)),
                                                           unique[unique.size() / 2]);
    importAgainstStoreInserts(state, data, namedRowsCSV(rows), copiesOf(rows));
    state.counters["rows"] = static_cast<double>(rows.size());
}
// One import of each size swings by a quarter on a shared machine, more than the growth it is read for: each size is
// imported three times and the medians are compared.
BENCHMARK(BM_ImportNamedRowsOfOneRealCard)
    ->Arg(10'000)
    ->Arg(80'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
