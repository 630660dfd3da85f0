// The sync store at collector scale, each in a fresh database.
// - Queueing: enqueueOutbox filling the outbox to 10,000 and to 100,000 rows, one record of a new entity per call,
//   against a bare INSERT of the same row plus the entity's metadata upsert (each in a transaction of its own, as the
//   enqueue is). Counters: microseconds per call of the first and the last tenth and their ratio (flat: at most 1.5),
//   the bare pair's time per call and the ratio to it (at most 3).
// - The upload's entity batch (100 entities) and the census over 100,000 rows in every status: each under 50 ms.
// - The census over 50,000 outstanding rows beside 0, 100,000 and 400,000 acknowledged ones: about the same time.
//   Each census benchmark also gives first_census_ms, the connection's first census, which fills its tallies.
// - localCollectionSyncRecords() for 50,000 copies against one bare SELECT joining the same tables (at most 3x).
// - 100,000 copies added with cloud sync off: outstanding rows (none of them activity entries) and the pages of
//   sync_outbox and its indexes (dbstat) against the summed payload lengths plus 600 bytes a row, beside the file's
//   size. TESSAVANE_BENCH_SYNC_COPIES lowers the number of copies for a quicker run.
#include "bare_rows.h"
#include "case_ceilings.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "generated_collection.h"
#include "models/cloud_sync/sync_json.h"
#include "sample_median.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;
using Clock = std::chrono::steady_clock;

constexpr double lastOverFirstTenthCeiling = 1.5;
constexpr double enqueueOverBarePairCeiling = 3;
constexpr double outboxReadMillisecondsCeiling = 50;
constexpr double syncRecordsPerBareSelectCeiling = 3;
constexpr std::int64_t outboxBytesPerRowBeyondPayload = 600;

int copiesToAdd()
{
    if (const char* text = std::getenv("TESSAVANE_BENCH_SYNC_COPIES")) {
        if (const int value = std::atoi(text); value >= 100) {
            return value;
        }
    }
    return 100'000;
}

// A copy's record as the collection queues it: the always-present keys, a location, notes, a catalog identity and
// the field stamps of a new copy.
PersonalSyncRecord copyRecord(int index)
{
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::collectionItem;
    record.recordName = UUID::timeOrdered().lowercasedString();
    record.originDeviceID = "5f0c6a52-7d2e-4b8e-9d0a-2c1e4b6f8a10";
    record.updatedAt = ISO8601::nowString();
    record.fields = {{"quantity", std::to_string(1 + index % 3)},
                     {"isFavorite", "0"},
                     {"isForTrade", "0"},
                     {"isForSale", "0"},
                     {"locationID", "loc-main"},
                     {"notes", "binder page " + std::to_string(index)}};
    for (const auto* key : {"quantity", "isFavorite", "isForTrade", "isForSale", "locationID", "notes"}) {
        record.fieldModifiedAt[key] = record.updatedAt;
    }
    record.catalog = PortableCatalogIdentity{.cardID = "card-" + std::to_string(index % 25'000),
                                             .provider = "tcgdex",
                                             .providerCardID = "c" + std::to_string(index % 25'000),
                                             .setName = "Set 1",
                                             .setProviderID = "set1",
                                             .collectorNumber = std::to_string(index % 200),
                                             .cardName = "Card " + std::to_string(index % 25'000)};
    record.payloadVersion = 1;
    return record;
}

struct Tenths {
    double first = 0;
    double last = 0;
};

// Microseconds per call of the first and the last tenth of `count` calls.
template <typename Call> Tenths timeTenths(int count, Call&& call)
{
    const int tenth = std::max(count / 10, 1);
    Tenths tenths;
    for (int index = 0; index < count; ++index) {
        const auto start = Clock::now();
        call(index);
        const auto micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (index < tenth) {
            tenths.first += micros;
        } else if (index >= count - tenth) {
            tenths.last += micros;
        }
    }
    tenths.first /= tenth;
    tenths.last /= tenth;
    return tenths;
}

void BM_EnqueueOutbox(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    bench::CeilingVerdict verdict(state);
    for (auto _ : state) {
        bench::ScratchDatabase queued("sync-enqueue");
        SyncOutboxStore outbox(*queued.database);
        // As in the application once a pass has read the census: the connection's tallies follow every write.
        outbox.syncOutboxCensus();
        const auto enqueue =
            timeTenths(rows, [&](int index) { outbox.enqueueOutbox(copyRecord(index), SyncOperation::create, true); });

        // The bare pair: the row and the metadata, with the payload and hash the enqueue computes.
        bench::ScratchDatabase bare("sync-bare");
        auto& db = *bare.database;
        const auto raw = timeTenths(rows, [&](int index) {
            const auto record = copyRecord(index);
            const auto payload = SyncJSON::encode(record);
            db.transaction([&] {
                db.run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
                       "payload_hash, created_at, attempt_count, status) VALUES (?, 'collectionItem', ?, 'create', "
                       "?, ?, ?, ?, 0, 'pending');",
                       bindValues(UUID::timeOrdered().lowercasedString(), record.recordName, record.syncVersion,
                                  payload, Checksum::sha256(payload), ISO8601::nowString()));
                db.run("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, origin_device_id, "
                       "field_modified_json, updated_at) VALUES ('collectionItem', ?, ?, ?, ?, ?) ON CONFLICT "
                       "(entity_type, entity_id) DO UPDATE SET sync_version = excluded.sync_version;",
                       bindValues(record.recordName, record.syncVersion, record.originDeviceID,
                                  SyncJSON::encode(record.fieldModifiedAt), record.updatedAt));
            });
        });
        const double enqueueMean = (enqueue.first + enqueue.last) / 2;
        const double rawMean = (raw.first + raw.last) / 2;
        state.counters["first_tenth_us"] = enqueue.first;
        state.counters["last_tenth_us"] = enqueue.last;
        state.counters["last_over_first"] = enqueue.last / enqueue.first;
        state.counters["raw_us"] = rawMean;
        state.counters["over_raw"] = enqueueMean / rawMean;
        verdict.atMost("the last tenth over the first", enqueue.last / enqueue.first, lastOverFirstTenthCeiling, "x");
        verdict.atMost("the enqueue over the bare pair", enqueueMean / rawMean, enqueueOverBarePairCeiling, "x");
    }
}
BENCHMARK(BM_EnqueueOutbox)->Arg(10'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100,000 rows: half acknowledged, the rest pending, failed (some held) and in flight, over 60,000 entities.
void fillMixedOutbox(SQLiteDatabase& db)
{
    const auto payload = SyncJSON::encode(copyRecord(7));
    db.run(bench::numbersUpTo(100'000) +
               "INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
               "payload_hash, created_at, attempt_count, last_error, status) SELECT printf('row-%06d', i), "
               "CASE i % 5 WHEN 0 THEN 'activity' ELSE 'collectionItem' END, printf('entity-%06d', i % 60000), "
               "CASE i % 7 WHEN 0 THEN 'delete' ELSE 'update' END, 1, ?, 'hash', "
               "strftime('%Y-%m-%dT%H:%M:%fZ', '2025-01-01', '+' || i || ' seconds'), i % 3, "
               "CASE WHEN i % 100 = 1 THEN 'retry-after:2099-01-01T00:00:00.000Z\nreport' "
               "WHEN i % 100 = 2 THEN 'permanent-configuration:\n  reason: production schema' END, "
               "CASE WHEN i % 2 = 0 THEN 'acknowledged' WHEN i % 100 < 5 THEN 'failed' "
               "WHEN i % 50 = 3 THEN 'inFlight' ELSE 'pending' END FROM n;",
           bindValues(payload));
}

void BM_EntityBatch(benchmark::State& state)
{
    bench::ScratchDatabase scratch("sync-batch");
    fillMixedOutbox(*scratch.database);
    SyncOutboxStore outbox(*scratch.database);
    std::size_t rows = 0;
    std::vector<double> batchSeconds;
    for (auto _ : state) {
        batchSeconds.push_back(bench::secondsTaken([&] { rows = outbox.pendingOutboxEntityBatch(100).size(); }));
    }
    state.counters["rows"] = static_cast<double>(rows);
    bench::CeilingVerdict(state).atMost("the entity batch", bench::median(batchSeconds) * 1000,
                                        outboxReadMillisecondsCeiling, " ms");
}
BENCHMARK(BM_EntityBatch)->Unit(benchmark::kMillisecond);

// The connection's first census, which fills the tallies from every row; the timed ones read them.
double firstCensusMilliseconds(SyncOutboxStore& outbox)
{
    const auto start = Clock::now();
    benchmark::DoNotOptimize(outbox.syncOutboxCensus());
    return millisecondsSince(start);
}

void BM_OutboxCensus(benchmark::State& state)
{
    bench::ScratchDatabase scratch("sync-census");
    fillMixedOutbox(*scratch.database);
    SyncOutboxStore outbox(*scratch.database);
    state.counters["first_census_ms"] = firstCensusMilliseconds(outbox);
    std::int64_t outstanding = 0;
    std::vector<double> censusSeconds;
    for (auto _ : state) {
        censusSeconds.push_back(bench::secondsTaken([&] {
            const auto census = outbox.syncOutboxCensus();
            outstanding = census.actionablePending + census.schemaBlocked + census.inFlight;
        }));
    }
    state.counters["outstanding"] = static_cast<double>(outstanding);
    bench::CeilingVerdict(state).atMost("the census", bench::median(censusSeconds) * 1000,
                                        outboxReadMillisecondsCeiling, " ms");
}
BENCHMARK(BM_OutboxCensus)->Unit(benchmark::kMillisecond);

// The census over 50,000 outstanding rows as the acknowledged rows kept beside them gather: 0, 100,000 and 400,000.
void BM_OutboxCensusAsAcknowledgedRowsGather(benchmark::State& state)
{
    bench::ScratchDatabase scratch("sync-census-kept");
    auto& db = *scratch.database;
    const auto payload = SyncJSON::encode(copyRecord(7));
    const auto acknowledged = static_cast<int>(state.range(0));
    db.run(bench::numbersUpTo(50'000 + acknowledged) +
               "INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
               "payload_hash, created_at, attempt_count, status) SELECT printf('row-%07d', i), 'collectionItem', "
               "printf('entity-%07d', i), 'update', 1, ?, 'hash', "
               "strftime('%Y-%m-%dT%H:%M:%fZ', '2025-01-01', '+' || i || ' seconds'), i % 3, "
               "CASE WHEN i <= " +
               std::to_string(acknowledged) + " THEN 'acknowledged' ELSE 'pending' END FROM n;",
           bindValues(payload));
    SyncOutboxStore outbox(db);
    state.counters["first_census_ms"] = firstCensusMilliseconds(outbox);
    std::int64_t kept = 0;
    for (auto _ : state) {
        kept = outbox.syncOutboxCensus().acknowledgedRetained;
    }
    state.counters["acknowledged"] = static_cast<double>(kept);
}
BENCHMARK(BM_OutboxCensusAsAcknowledgedRowsGather)->Arg(0)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

void BM_LocalCollectionSyncRecords(benchmark::State& state)
{
    bench::ScratchDatabase scratch("sync-records");
    auto& db = *scratch.database;
    bench::fillGeneratedCollection(db, {.cards = 25'000, .items = 50'000});
    // Half the copies synced once, a few with quantity events.
    db.execute("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, origin_device_id, "
               "last_synced_version, field_modified_json, updated_at) SELECT 'collectionItem', id, 2, 'device', 2, "
               "'{\"quantity\":\"2025-01-01T00:00:00.000Z\"}', '2025-01-01T00:00:00.000Z' FROM collection_items "
               "WHERE rowid % 2 = 0;");
    db.execute("INSERT INTO collection_quantity_events (id, collection_item_id, delta, created_at, origin_device_id) "
               "SELECT 'qe-' || id, id, 1, '2025-01-01T00:00:00.000Z', 'device' FROM collection_items WHERE rowid % "
               "10 = 0;");
    CollectionSyncRecordStore sync(db);
    sqlite3* handle = nullptr;
    sqlite3_open_v2(db.filePath().c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    const auto raw = [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle,
                           "SELECT ci.*, civ.*, c.name, st.name, c.collector_number, cv.provider_variant_key, "
                           "c.primary_provider, c.provider_card_id, st.provider_set_id, m.*\n"
                           "FROM collection_items ci\n"
                           "LEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id\n"
                           "JOIN cards c ON c.id = ci.card_id JOIN sets st ON st.id = c.set_id\n"
                           "JOIN series s ON s.id = st.series_id\n"
                           "LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id\n"
                           "LEFT JOIN sync_entity_metadata m ON m.entity_type = 'collectionItem' AND m.entity_id = "
                           "ci.id;",
                           -1, &statement, nullptr);
        benchmark::DoNotOptimize(bench::readEveryRowAsText(statement));
    };
    const double ratio = bench::timeStoreAgainstRaw(
        state, raw, [&] { return sync.localCollectionSyncRecords().size(); }, "records");
    sqlite3_close_v2(handle);
    bench::CeilingVerdict(state).atMost("the records over the bare select", ratio, syncRecordsPerBareSelectCeiling,
                                        "x");
}
BENCHMARK(BM_LocalCollectionSyncRecords)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CopiesAddedWithSyncOff(benchmark::State& state)
{
    const int copies = copiesToAdd();
    bench::CeilingVerdict verdict(state);
    for (auto _ : state) {
        bench::ScratchDatabase scratch("sync-off");
        auto& db = *scratch.database;
        bench::fillGeneratedCollection(db, {.cards = 25'000, .items = 0});
        CollectionStore collection(db);
        const auto start = Clock::now();
        constexpr int perTransaction = 1000;
        for (int first = 0; first < copies; first += perTransaction) {
            db.transaction([&] {
                for (int index = first; index < std::min(first + perTransaction, copies); ++index) {
                    CollectionItem item;
                    item.id = CollectionItemID(UUID::timeOrdered().lowercasedString());
                    item.cardID = CardID("card-" + std::to_string(1 + index % 25'000));
                    item.quantity = 1;
                    item.createdAt =
                        std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now());
                    item.updatedAt = item.createdAt;
                    (void)collection.insertCollectionItem(item, CollectionActivitySource::manual, {});
                }
            });
        }
        state.counters["insert_ms"] = millisecondsSince(start);
        const auto outstanding =
            db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE status IN ('pending', 'failed', 'inFlight');");
        const auto activity = db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'activity';");
        const auto payloadBytes = db.scalarInt("SELECT COALESCE(SUM(length(payload_json)), 0) FROM sync_outbox;");
        const auto tableBytes = db.scalarInt(
            "SELECT SUM(pgsize) FROM dbstat WHERE name = 'sync_outbox' OR name IN (SELECT name FROM sqlite_master "
            "WHERE type = 'index' AND tbl_name = 'sync_outbox');");
        state.counters["copies"] = copies;
        state.counters["outstanding"] = static_cast<double>(outstanding);
        state.counters["activity_rows"] = static_cast<double>(activity);
        state.counters["outbox_bytes"] = static_cast<double>(tableBytes);
        const auto allowedBytes = payloadBytes + outboxBytesPerRowBeyondPayload * outstanding;
        state.counters["allowed_bytes"] = static_cast<double>(allowedBytes);
        state.counters["bytes_per_row_beyond_payload"] =
            outstanding > 0 ? static_cast<double>(tableBytes - payloadBytes) / static_cast<double>(outstanding) : 0;
        // The file with its write-ahead log, which holds what no checkpoint has copied back yet.
        auto fileBytes = std::filesystem::file_size(db.filePath());
        if (const auto wal = std::filesystem::path(db.filePath().string() + "-wal"); std::filesystem::exists(wal)) {
            fileBytes += std::filesystem::file_size(wal);
        }
        state.counters["file_bytes"] = static_cast<double>(fileBytes);
        verdict.atMost("activity entries in the outbox", static_cast<double>(activity), 0, "");
        verdict.atMost("the outbox's pages", static_cast<double>(tableBytes), static_cast<double>(allowedBytes),
                       " bytes");
    }
}
BENCHMARK(BM_CopiesAddedWithSyncOff)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
