// Projection of a generated 25,000-card reference catalog (250 sets under 25 series, one picture and one variant per
// card) into a schema-installed main database, as a first install and as an update of the same release; and, when
// the real English catalog fixture is present, of a package of it stored as the catalog builder stores full card
// documents (species, types, attacks with costs, abilities, weaknesses and resistances), as a first install.
// Counter: locked_ms, the longest stretch during which a second connection could not start a write transaction on
// the main database, measured by a probe that tries "BEGIN IMMEDIATE" every 0.2 ms.
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "generated_catalog_rows.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace {

using namespace tessavane;
using Clock = std::chrono::steady_clock;

// The generated catalog file, made once per process beside the scratch databases.
const std::filesystem::path& catalogFile()
{
    static const bench::ScratchDatabase scratch("projection-catalog");
    static const std::filesystem::path file = [] {
        auto& catalog = *scratch.database;
        catalog.execute(bench::generatedCatalogRowsSQL());
        CatalogStore(catalog).rebuildCardsSearchIndex();
        // Written as the catalog builder writes its package's database: a copy in rollback-journal mode, which the
        // scratch database's open connection could not switch to itself.
        const auto packaged = scratch.folder() / "catalog.sqlite";
        CatalogSnapshotStore(catalog).vacuumInto(packaged);
        return packaged;
    }();
    return file;
}

// Longest time a second connection was refused a write transaction while it ran.
class WriteLockProbe {
public:
    explicit WriteLockProbe(const std::filesystem::path& database)
    {
        sqlite3_open_v2(database.c_str(), &m_connection, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_connection, 0);
        m_thread = std::thread([this] { run(); });
    }

    ~WriteLockProbe()
    {
        stop();
        sqlite3_close(m_connection);
    }

    double stop()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
        }
        return std::chrono::duration<double, std::milli>(m_longest).count();
    }

private:
    void run()
    {
        std::optional<Clock::time_point> lockedSince;
        while (!m_stop) {
            const auto now = Clock::now();
            if (sqlite3_exec(m_connection, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK) {
                sqlite3_exec(m_connection, "ROLLBACK;", nullptr, nullptr, nullptr);
                if (lockedSince) {
                    m_longest = std::max(m_longest, now - *lockedSince);
                    lockedSince.reset();
                }
            } else if (!lockedSince) {
                lockedSince = now;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (lockedSince) {
            m_longest = std::max(m_longest, Clock::now() - *lockedSince);
        }
    }

    sqlite3* m_connection = nullptr;
    std::thread m_thread;
    std::atomic_bool m_stop{false};
    Clock::duration m_longest{0};
};

// Returns the probe's longest locked stretch in milliseconds.
double projectOnce(SQLiteDatabase& main, const std::filesystem::path& catalog = catalogFile())
{
    EvolutionStore evolution(main);
    CatalogProjectionStore projection(main, evolution);
    WriteLockProbe probe(main.filePath());
    projection.projectVellorCatalog(catalog, "r202405", "ab12");
    return probe.stop();
}

void BM_ProjectionFirstInstall(benchmark::State& state)
{
    catalogFile();
    double lockedTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            bench::ScratchDatabase main("projection-main");
            state.ResumeTiming();
            lockedTotal += projectOnce(*main.database);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["locked_ms"] = lockedTotal / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProjectionFirstInstall)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProjectionUpdate(benchmark::State& state)
{
    bench::ScratchDatabase main("projection-main");
    projectOnce(*main.database);
    double lockedTotal = 0;
    for (auto _ : state) {
        lockedTotal += projectOnce(*main.database);
    }
    state.counters["locked_ms"] = lockedTotal / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProjectionUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a collector checks after a first start: Charizard ex's attack, ability and weakness rows, the cards a type
// search for "fire" finds, and the evolution links of the Charmander family (2 when both stages link).
void recordRealCatalogChecks(benchmark::State& state, SQLiteDatabase& main)
{
    for (const std::string table : {"card_attacks", "card_abilities", "card_weaknesses"}) {
        state.counters["charizard_ex_" + table] = static_cast<double>(
            main.scalarInt("SELECT COUNT(*) FROM " + table + " WHERE card_id = 'card.tcgdex.sv03-125';"));
    }
    state.counters["fire_type_cards"] =
        static_cast<double>(main.scalarInt("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'card_type : fire';"));
    state.counters["charmander_family_links"] = static_cast<double>(
        main.scalarInt("SELECT COUNT(*) FROM pokemon WHERE (id = 'pokemon.national.005' AND evolves_from_id = "
                       "'pokemon.national.004') OR (id = 'pokemon.national.006' AND evolves_from_id = "
                       "'pokemon.national.005');"));
}

// Registered only when the real catalog can be read, so the program runs without it.
const bool realCatalogRegistered = [] {
    if (!bench::fullCatalogPresent()) {
        return false;
    }
    benchmark::RegisterBenchmark(
        "BM_ProjectionRealCatalogFirstInstall",
        [](benchmark::State& state) {
            static const bench::ScratchDatabase scratch("projection-real-catalog");
            static const std::filesystem::path file = [] {
                auto& catalog = *scratch.database;
                bench::storeCatalogCardByCard(catalog, *bench::readFullCatalog());
                CatalogStore(catalog).rebuildCardsSearchIndex();
                // Written as the catalog builder writes its package's database.
                const auto packaged = scratch.folder() / "catalog.sqlite";
                CatalogSnapshotStore(catalog).vacuumInto(packaged);
                return packaged;
            }();
            double lockedTotal = 0;
            for (auto _ : state) {
                state.PauseTiming();
                {
                    bench::ScratchDatabase main("projection-main");
                    state.ResumeTiming();
                    lockedTotal += projectOnce(*main.database, file);
                    state.PauseTiming();
                    state.counters["species"] =
                        static_cast<double>(main.database->scalarInt("SELECT COUNT(*) FROM pokemon;"));
                    state.counters["attacks"] =
                        static_cast<double>(main.database->scalarInt("SELECT COUNT(*) FROM card_attacks;"));
                    recordRealCatalogChecks(state, *main.database);
                }
                state.ResumeTiming();
            }
            state.counters["locked_ms"] = lockedTotal / static_cast<double>(state.iterations());
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return true;
}();

} // namespace
