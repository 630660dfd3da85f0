// Backup and restore of a small collection (14 copies) over the whole real English catalog, stored card by card as a
// sync stores it. Counters: live_mb (the database file), backup_mb (the whole backup folder, images left out) and the
// time of each; the restore against a bare VACUUM INTO of the live file, the copy it cannot do without. Skipped when
// the real catalog fixture is absent.
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "real_catalog.h"
#include "scratch_database.h"
#include "services/portability/collection_backup_service.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace tessavane;
using Clock = std::chrono::steady_clock;

constexpr int ownedCopies = 14;

class RealCollection {
public:
    // Without the catalog the constructor returns early and leaves m_ready false, which is what
    // the cases check before they use the data.
    RealCollection()
        : m_scratch("backup-real")
    {
        const auto catalog = bench::readFullCatalog();
        if (!catalog) {
            return;
        }
        // The collection is emptied first, so that it holds no copies but those added below.
        m_scratch.database->execute("DELETE FROM collection_items;");
        const auto cards = bench::storeCatalogCardByCard(*m_scratch.database, *catalog);
        // The second condition covers a catalog of fewer than 14 cards: five cards give five
        // copies.
        for (int index = 0; index < ownedCopies && index < static_cast<int>(cards.size()); ++index) {
            // Spreads the copies evenly over the catalog: 1,400 cards give positions 0, 100 and so
            // on to 1300. Multiplying before dividing keeps the spread when the size is not a
            // multiple of 14, and as index stays below 14 the position stays inside the list.
            const auto& card = cards[static_cast<std::size_t>(index) * cards.size() / ownedCopies];
            m_scratch.database->run("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) "
                                    "VALUES (?, ?, 1, '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z');",
                                    [&](SQLiteStatement& statement) {
                                        statement.bind("copy-" + std::to_string(index), 1);
                                        statement.bind(card.rawValue(), 2);
                                    });
        }
        // Moves what is still in the write-ahead log into the database file and empties the log,
        // so that the file's size, reported as live_mb, covers the stored catalog.
        m_scratch.database->execute("PRAGMA wal_checkpoint(TRUNCATE);");
        m_ready = true;
    }

    bool ready() const { return m_ready; }
    SQLiteDatabase& db() { return *m_scratch.database; }
    std::filesystem::path file(const std::string& name) const { return m_scratch.folder() / name; }

private:
    bench::ScratchDatabase m_scratch;
    bool m_ready = false;
};

// Both cases share this one collection, since storing the whole catalog is slow. It is built on
// the first call, which skippedWithoutCatalog makes before any loop starts.
RealCollection& collection()
{
    static RealCollection shared;
    return shared;
}

bool skippedWithoutCatalog(benchmark::State& state)
{
    if (collection().ready()) {
        return false;
    }
    bench::skipCase(state, "catalog-full.json.xz not found");
    // The loop is run through empty, so the caller can return at once.
    for (auto _ : state) {
    }
    return true;
}

double megabytes(std::uintmax_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_BackupOfFewCopiesOnTheRealCatalog(benchmark::State& state)
{
    if (skippedWithoutCatalog(state)) {
        return;
    }
    auto& data = collection();
    CollectionBackupService service(data.db(), data.file("storage"), "1.0.0");
    BackupResult last;
    for (auto _ : state) {
        // Each backup starts without the folder of the one before; the removal comes before the
        // clock starts and does nothing if the folder is absent.
        std::filesystem::remove_all(data.file("backups"));
        const auto start = Clock::now();
        last = service.createPersonalBackup(false, true, data.file("backups"));
        // The library takes seconds, so 250 ms is passed as 0.25.
        state.SetIterationTime(millisecondsSince(start) / 1000);
    }
    state.counters["live_mb"] = megabytes(std::filesystem::file_size(data.db().filePath()));
    state.counters["backup_mb"] = megabytes(static_cast<std::uintmax_t>(last.byteCount));
    state.counters["items"] = static_cast<double>(last.manifest.itemCount);
}
BENCHMARK(BM_BackupOfFewCopiesOnTheRealCatalog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreOfFewCopiesOnTheRealCatalog(benchmark::State& state)
{
    if (skippedWithoutCatalog(state)) {
        return;
    }
    auto& data = collection();
    CollectionBackupService service(data.db(), data.file("storage"), "1.0.0");
    std::filesystem::remove_all(data.file("backups"));
    // One backup, made outside the loop, is restored in every iteration. It comes from the same
    // database it is restored into, so each round starts with the same collection.
    const auto backup = service.createPersonalBackup(false, true, data.file("backups")).directory;
    double restoreTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The bare copy is taken in the same iteration as the restore, so both meet similar
        // conditions. VACUUM INTO refuses a target file that already has content, which is why the
        // copy is removed after each round, outside both timings.
        data.db().run("VACUUM INTO ?;",
                      [&](SQLiteStatement& statement) { statement.bind(data.file("bare-copy.sqlite").string(), 1); });
        baselineTotal += millisecondsSince(start);
        std::filesystem::remove(data.file("bare-copy.sqlite"));
        start = Clock::now();
        service.restore(backup, data.db());
        const double elapsed = millisecondsSince(start);
        restoreTotal += elapsed;
        state.SetIterationTime(elapsed / 1000);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["restore_ms"] = restoreTotal / iterations;
    state.counters["vacuum_into_ms"] = baselineTotal / iterations;
    // A ratio of the totals, not a mean of ratios: 900 ms of restores over 300 ms of copies gives
    // 3. A zero baseline gives 0 instead of a division by zero.
    state.counters["ratio"] = baselineTotal > 0 ? restoreTotal / baselineTotal : 0;
}
BENCHMARK(BM_RestoreOfFewCopiesOnTheRealCatalog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
