// Catalog transfer to the phone over the real English catalog (/work/shared/fixtures/catalog-full.json.xz, skipped
// when absent), each stage beside a same-run baseline of the work it cannot avoid:
// - Seal: CatalogSnapshotService::prepareSnapshot sealing anew, against one raw VACUUM INTO, one integrity_check and
//   one SHA-256 of the file (goal: within 2x);
// - VerifyAndInstall: validation and import of the sealed snapshot into a receiver holding 50,000 copies, against
//   three integrity_check, one foreign_key_check and one copy of the file (goal: within 1.5x).
// Counters: snapshot_mb, and anon_rise_mb, how far the process's private anonymous memory (ProcessMemoryFootprint)
// rose over the iteration (goal: at most 64 MiB in all).
#include "data/database/sqlite_database.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/sync/sync_store.h"
#include "domain/models/catalog_sync/catalog_snapshot_tables.h"
#include "domain/services/catalog_transfer/catalog_import_service.h"
#include "domain/services/catalog_transfer/catalog_snapshot_service.h"
#include "foundation/checksum/checksum.h"
#include "foundation/memory/process_memory_footprint.h"
#include "foundation/notifications/notification_center.h"
#include "generated_collection.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <optional>

namespace tessavane::bench {
namespace {

namespace fs = std::filesystem;

class NoTimers final : public FeedbackTimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds, std::function<void()>) override { return nullptr; }
};

std::int64_t anonymousBytes()
{
    const auto sample = ProcessMemoryFootprint::sample();
    return sample ? sample->physicalFootprintBytes : 0;
}

// The desktop's catalog, stored once for the whole run; the receiver's template with its copies beside it.
struct Stores {
    std::unique_ptr<ScratchDatabase> sender;
    std::unique_ptr<ScratchDatabase> receiver;
    fs::path receiverTemplate;
};

Stores* stores()
{
    static std::optional<Stores> made = []() -> std::optional<Stores> {
        const auto catalog = readFullCatalog();
        if (!catalog) {
            return std::nullopt;
        }
        Stores result{std::make_unique<ScratchDatabase>("catalog-transfer-sender"),
                      std::make_unique<ScratchDatabase>("catalog-transfer-receiver"),
                      {}};
        storeCatalogCardByCard(*result.sender->database, *catalog);
        SyncStore(*result.sender->database).ensureInstallationIdentity();
        // The phone holds an older copy of the same catalog and 50,000 copies.
        const auto receiverCards = storeCatalogCardByCard(*result.receiver->database, *catalog);
        auto& receiver = *result.receiver->database;
        receiver.execute(numbersUpTo(50'000) +
                         ", numbered AS (SELECT id, ROW_NUMBER() OVER (ORDER BY rowid) - 1 AS k FROM cards) "
                         "INSERT INTO collection_items (id, card_id, quantity, is_for_trade, created_at, updated_at) "
                         "SELECT 'item-' || i, numbered.id, 1, 0, '2025-01-01T00:00:00.000Z', "
                         "'2025-01-01T00:00:00.000Z' FROM n JOIN numbered ON numbered.k = i % " +
                         std::to_string(receiverCards.size()) + ";");
        SyncStore(receiver).ensureInstallationIdentity();
        receiver.execute("UPDATE cards SET updated_at = '2000-01-01T00:00:00.000Z';");
        receiver.checkpointWAL();
        result.receiverTemplate = result.receiver->folder() / "receiver-template.sqlite";
        fs::copy_file(receiver.filePath(), result.receiverTemplate, fs::copy_options::overwrite_existing);
        return result;
    }();
    return made ? &*made : nullptr;
}

CatalogSnapshotService::Snapshot sealFresh(SQLiteDatabase& database, const fs::path& folder)
{
    NoTimers timers;
    CatalogSnapshotService service(timers, [](std::function<void()> job) { job(); });
    return service.prepareSnapshot(database, folder, "tcgdex");
}

void BM_Seal(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        state.SkipWithError("the full catalog fixture is absent");
        return;
    }
    const auto folder = made->sender->folder() / "snapshots";
    std::int64_t rise = 0;
    double megabytes = 0;
    for (auto _ : state) {
        const auto before = anonymousBytes();
        const auto snapshot = sealFresh(*made->sender->database, folder);
        rise = std::max(rise, anonymousBytes() - before);
        megabytes = static_cast<double>(snapshot.manifest.databaseSize) / (1 << 20);
    }
    state.counters["snapshot_mb"] = megabytes;
    state.counters["anon_rise_mb"] = static_cast<double>(rise) / (1 << 20);
}

void BM_SealBaseline(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        state.SkipWithError("the full catalog fixture is absent");
        return;
    }
    const auto target = made->sender->folder() / "baseline.sqlite";
    for (auto _ : state) {
        CatalogSnapshotStore(*made->sender->database).vacuumInto(target);
        SQLiteDatabase copy(target);
        copy.open();
        benchmark::DoNotOptimize(copy.integrityCheck());
        copy.close();
        benchmark::DoNotOptimize(Checksum::sha256File(target));
    }
}

void BM_VerifyAndInstall(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        state.SkipWithError("the full catalog fixture is absent");
        return;
    }
    const auto snapshot = sealFresh(*made->sender->database, made->sender->folder() / "snapshots");
    auto& receiver = *made->receiver->database;
    const auto incoming = made->receiver->folder() / CatalogFileNames::incoming;
    NotificationCenter notifications;
    CatalogImportService importer({.notifications = &notifications});
    std::int64_t rise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        receiver.close();
        fs::copy_file(made->receiverTemplate, receiver.filePath(), fs::copy_options::overwrite_existing);
        fs::remove(receiver.filePath().string() + "-wal");
        fs::remove(receiver.filePath().string() + "-shm");
        receiver.open();
        fs::copy_file(snapshot.url, incoming, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        const auto before = anonymousBytes();
        importer.importSnapshot(incoming, snapshot.manifest, receiver, CatalogVersionDecision::remoteNewer);
        rise = std::max(rise, anonymousBytes() - before);
    }
    state.counters["snapshot_mb"] = static_cast<double>(snapshot.manifest.databaseSize) / (1 << 20);
    state.counters["anon_rise_mb"] = static_cast<double>(rise) / (1 << 20);
}

void BM_VerifyAndInstallBaseline(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        state.SkipWithError("the full catalog fixture is absent");
        return;
    }
    const auto snapshot = sealFresh(*made->sender->database, made->sender->folder() / "snapshots");
    const auto copy = made->receiver->folder() / "baseline-copy.sqlite";
    for (auto _ : state) {
        SQLiteDatabase database(snapshot.url);
        database.openReadOnly();
        for (int check = 0; check < 3; ++check) {
            benchmark::DoNotOptimize(database.integrityCheck());
        }
        benchmark::DoNotOptimize(database.foreignKeyViolationCount());
        database.close();
        fs::copy_file(snapshot.url, copy, fs::copy_options::overwrite_existing);
    }
}

BENCHMARK(BM_Seal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SealBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyAndInstall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyAndInstallBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tessavane::bench
