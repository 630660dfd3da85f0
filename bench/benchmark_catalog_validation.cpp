// The checks run on a database we did not create, against the step budget that bounds every operation of such a
// connection: the catalog validator on a generated 25,000-card package (one picture and one variant per card) and on
// the real English catalog when /work/shared/fixtures/catalog-full.json.xz exists (read through `xz -dc`; skipped
// otherwise), and the quick check that a replaced main database passes, on a generated collection of 25,000 cards
// and 100,000 copies.
// Counters: the virtual-machine steps of each statement, read from SQLite's statement status on a connection of
// their own (integrity_steps, smoke_steps for the largest of the three counts, quick_check_steps), and
// budget_over_largest, the budget divided by the largest of them.
#include "ceilings.h"
#include "data/catalog_distribution/catalog_package_validator.h"
#include "data/database/sqlite_step_budget.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_package_build_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "generated_catalog_rows.h"
#include "generated_collection.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <iostream>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

using namespace tessavane;

constexpr char release[] = "r000001";

void fillGeneratedCatalog(SQLiteDatabase& database)
{
    database.transaction([&] { database.execute(bench::generatedCatalogRowsSQL()); });
}

bool fillRealCatalog(SQLiteDatabase& database)
{
    const auto catalog = bench::readFullCatalog();
    if (!catalog) {
        return false;
    }
    CatalogStore store(database);
    database.transaction([&] {
        std::vector<SeriesID> seriesIDs;
        for (const auto& series : catalog->series) {
            seriesIDs.push_back(store.upsertSeries(series, "tcgdex"));
        }
        for (const auto& set : catalog->sets) {
            const auto setID = store.upsertSet(set.set, seriesIDs[set.seriesIndex], "tcgdex");
            if (!set.cards.empty()) {
                store.upsertCards(set.cards, setID, "tcgdex", std::nullopt, false);
            }
        }
    });
    return true;
}

// A package's database as the catalog builder makes it: the catalog rows of a schema-installed database, the
// name folds and the full-text index, stripped of personal tables, stamped and vacuumed into its own file.
struct PackageCatalog {
    std::unique_ptr<bench::ScratchDatabase> scratch;
    std::filesystem::path file;
};

std::unique_ptr<PackageCatalog> buildPackageCatalog(const std::function<bool(SQLiteDatabase&)>& fill)
{
    auto package = std::make_unique<PackageCatalog>();
    package->scratch = std::make_unique<bench::ScratchDatabase>("validation");
    auto& database = *package->scratch->database;
    CatalogPackageBuildStore(database).relaxDurabilityForBuild();
    if (!fill(database)) {
        return nullptr;
    }
    CatalogStore store(database);
    database.transaction([&] {
        store.completeCardNameFolds();
        store.rebuildCardsSearchIndex();
    });
    CatalogSnapshotStore(database).stripPersonalTablesForCatalogSnapshot();
    CatalogPackageBuildStore(database).stampPackageIdentity(release);
    package->file = package->scratch->folder() / "catalog.sqlite";
    CatalogSnapshotStore(database).vacuumInto(package->file);
    return package;
}

// Steps of one statement run to its end on a read-only connection of its own.
std::int64_t statementSteps(const std::filesystem::path& file, const char* sql)
{
    sqlite3* connection = nullptr;
    sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
    }
    const auto steps = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0);
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return steps;
}

void setBudgetCounter(benchmark::State& state, std::int64_t largest)
{
    state.counters["budget_over_largest"] =
        static_cast<double>(SQLiteStepBudget::operationSteps) / static_cast<double>(std::max<std::int64_t>(1, largest));
}

void validate(benchmark::State& state, const PackageCatalog* package)
{
    if (!package) {
        bench::skipCase(state, "the real catalog fixture could not be read");
        return;
    }
    for (auto _ : state) {
        CatalogPackageValidator::validateCatalogFile(package->file, release);
    }
    const auto integrity = statementSteps(package->file, "PRAGMA integrity_check;");
    std::int64_t smoke = 0;
    for (const auto* count : {"SELECT COUNT(*) FROM cards;", "SELECT COUNT(*) FROM cards_fts;",
                              "SELECT COUNT(*) FROM cards c LEFT JOIN sets s ON s.id = c.set_id WHERE s.id IS NULL;"}) {
        smoke = std::max(smoke, statementSteps(package->file, count));
    }
    state.counters["integrity_steps"] = static_cast<double>(integrity);
    state.counters["smoke_steps"] = static_cast<double>(smoke);
    setBudgetCounter(state, std::max(integrity, smoke));
}

void BM_ValidateGeneratedCatalog(benchmark::State& state)
{
    static const auto package = buildPackageCatalog([](SQLiteDatabase& database) {
        fillGeneratedCatalog(database);
        return true;
    });
    validate(state, package.get());
}
BENCHMARK(BM_ValidateGeneratedCatalog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ValidateRealCatalog(benchmark::State& state)
{
    static const auto package = buildPackageCatalog(fillRealCatalog);
    validate(state, package.get());
}

// The check a replacement of the main database passes on its untrusted connection.
void BM_QuickCheckGeneratedCollection(benchmark::State& state)
{
    static const auto scratch = [] {
        auto made = std::make_unique<bench::ScratchDatabase>("validation-collection");
        bench::fillGeneratedCollection(*made->database, {});
        made->database->close();
        return made;
    }();
    const auto& file = scratch->database->filePath();
    for (auto _ : state) {
        SQLiteDatabase candidate(file);
        candidate.openUntrusted();
        benchmark::DoNotOptimize(
            candidate.queryOne("PRAGMA quick_check;", {}, [](SQLiteStatement& row) { return row.string(0); }));
        candidate.close();
    }
    const auto steps = statementSteps(file, "PRAGMA quick_check;");
    state.counters["quick_check_steps"] = static_cast<double>(steps);
    setBudgetCounter(state, steps);
}
BENCHMARK(BM_QuickCheckGeneratedCollection)->Unit(benchmark::kMillisecond)->Iterations(3);

const bool registered = [] {
    if (!bench::fullCatalogPresent()) {
        std::cerr << "catalog-full.json.xz not found: the real catalog's validation benchmark is skipped\n";
        return false;
    }
    benchmark::RegisterBenchmark("BM_ValidateRealCatalog", BM_ValidateRealCatalog)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return true;
}();

} // namespace
