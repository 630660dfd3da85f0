// A batch move of 1,000 owned copies to another storage location through the collection page's batch runner: chunks
// of 50, each written by the collection store on a worker, with the runner's yield between chunks. The reload and
// the banner are left out (the reload has its own benchmark), so the figure is the runner's share of a move.
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_store.h"
#include "features/collection/desktop_batch_edit_runner.h"
#include "scratch_database.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

// Sizes both the seeded rows and the result check, so changing it keeps the two in step.
constexpr int itemCount = 1'000;

class MoveDatabase : public bench::ScratchDatabase {
public:
    MoveDatabase()
        : ScratchDatabase("batch-move")
    {
        const std::string count = std::to_string(itemCount);
        // The order of the inserts follows the references: locations, series and set first, then
        // cards, then the copies that name them.
        database->transaction([&] {
            database->execute("INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, "
                              "layout_columns, layout_rows) VALUES ('loc-a', 'loc-main', 'Binder A', 'binder', 1, 3, "
                              "3), ('loc-b', 'loc-main', 'Binder B', 'binder', 2, 3, 3);");
            database->execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-1', "
                              "'tcgdex', 's1', 'Series 1');");
            database->execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, "
                              "official_card_count) VALUES ('set-1', 'tcgdex', 'set1', 'series-1', 'Set 1', "
                              "'2020-01-01', " +
                              count + ");");
            database->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count +
                              ")\n"
                              "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                              "collector_number, supertype, release_date, created_at, updated_at) "
                              "SELECT 'card-' || i, 'tcgdex', 'c' || i, 'set-1', 'Card ' || i, i, 'Pokemon', "
                              "'2020-01-01', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
            // One copy for each card, all starting in loc-a; i runs from 1 to itemCount, so copy
            // 42 is item-000042 of card-42.
            database->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count +
                              ")\n"
                              "INSERT INTO collection_items (id, card_id, quantity, location_id, created_at, "
                              "updated_at) SELECT printf('item-%06d', i), 'card-' || i, 1, 'loc-a', "
                              "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
        });
        // Rebuilds the identifiers the SQL generated instead of reading them back. Both sides must
        // keep the same six-digit padding and start at 1, or the move would name copies that do
        // not exist.
        for (int i = 1; i <= itemCount; ++i) {
            char id[32];
            std::snprintf(id, sizeof id, "item-%06d", i);
            ids.emplace_back(id);
        }
    }

    std::vector<CollectionItemID> ids;
};

void BM_BatchMoveThousandCopies(benchmark::State& state)
{
    MoveDatabase scratch;
    CollectionStore store(*scratch.database);
    DesktopBatchEditRunner runner(nullptr, nullptr);
    // The copies start in loc-a, so the first iteration goes to loc-b and the next back again.
    // Without the flip, every iteration after the first would move copies to where they already
    // are.
    bool toB = true;
    for (auto _ : state) {
        const LocationID target(toB ? "loc-b" : "loc-a");
        toB = !toB;
        // Built anew in each iteration because the runner takes it by move.
        DesktopBatchEditRunner::ChunkWrite<CollectionItemID> write =
            [&store, target](std::vector<CollectionItemID> chunk) -> QCoro::Task<void> {
            // The worker gets its own target and chunk, while the store is only referenced: it
            // outlives the work because waitFor below holds this function until the run has ended.
            auto moved = QtConcurrent::run([&store, target, chunk = std::move(chunk)] {
                store.moveCollectionItems(chunk, target, std::nullopt, std::nullopt);
            });
            co_await moved;
        };
        // The last argument hands over a fresh copy of the identifiers, so that copying is part of
        // the measured time.
        const auto result = QCoro::waitFor(runner.run<CollectionItemID>(
            DesktopBatchProgress::Kind::move, itemCount, std::move(write), [&scratch] { return scratch.ids; }));
        // A run that falls short of itemCount is reported as failed, not timed as if it were a
        // full move.
        if (result.succeeded != itemCount) {
            bench::failWrongResult(state, "the move did not write every copy");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
}
// Wall-clock time, since the writes run on a worker thread that the calling thread's CPU time
// would leave out.
BENCHMARK(BM_BatchMoveThousandCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
