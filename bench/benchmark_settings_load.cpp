// The settings page's load over 100,000 files under "Images" and 1,000 user-created cards awaiting official matches,
// beside one raw walk of the folder with the raw counts the load shows, in the same run; and one save of the record
// beside a raw transaction writing the same keys. While the load runs, a probe on another thread asks the database
// for a trivial read every 2 ms and records the longest wait: the longest the load held the connection at once; the
// reconciliation of the user-created cards is measured alone too, beside the same pass under one whole hold.
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/settings/settings_store.h"
#include "features/settings/settings_view_model.h"
#include "scratch_database.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace tessavane;

constexpr int fileCount = 100'000;
constexpr int userCardCount = 1'000;

class SettingsDatabase : public bench::ScratchDatabase {
public:
    SettingsDatabase()
        : ScratchDatabase("settings")
    {
        database->transaction([&] {
            database->execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES "
                              "('series-user', 'user', 'mine', 'Mine'), ('series-1', 'tcgdex', 's1', 'Series');");
            database->execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES "
                              "('set-user', 'user', 'mine', 'series-user', 'Mine'), "
                              "('set-1', 'tcgdex', 'set1', 'series-1', 'Set');");
            database->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(userCardCount) +
                              ")\n"
                              "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                              "collector_number, supertype, provider_raw_json, created_at, updated_at) "
                              "SELECT 'card.user.' || i, 'user', 'u' || i, 'set-user', 'Mine ' || i, i, 'Pokemon', "
                              "'{\"stableProviderCardID\":\"set1-' || i || '\"}', '2024-01-01', '2024-01-01' FROM n "
                              "UNION ALL SELECT 'card.tcgdex.set1-' || i, 'tcgdex', 'set1-' || i, 'set-1', "
                              "'Official ' || i, i, 'Pokemon', NULL, '2024-01-01', '2024-01-01' FROM n;");
        });
        const auto images = folder() / "Images";
        for (int index = 0; index < fileCount; ++index) {
            const auto directory = images / (index % 10 < 8 ? "Cards" : "Scans") / std::to_string(index / 500);
            if (index % 500 < 10) {
                std::filesystem::create_directories(directory);
            }
            std::ofstream(directory / (std::to_string(index) + ".png"), std::ios::binary) << "png";
        }
        SettingsDependencies made;
        made.database = database;
        made.store = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
        made.storageRoot = folder();
        dependencies = std::move(made);
    }

    SettingsDependencies dependencies;
};

SettingsDatabase& fixture()
{
    static SettingsDatabase shared;
    return shared;
}

// Asks the connection for a trivial read over and over while it runs; the longest wait is the longest hold.
class ConnectionProbe {
public:
    explicit ConnectionProbe(SQLiteDatabase& database)
        : m_thread([this, &database](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                const auto asked = std::chrono::steady_clock::now();
                static_cast<void>(database.scalarInt("SELECT 1;"));
                const auto waited = std::chrono::steady_clock::now() - asked;
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
                m_longest = std::max<std::int64_t>(m_longest, micros);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        })
    {
    }

    double longestMilliseconds() const { return static_cast<double>(m_longest.load()) / 1000.0; }

private:
    std::atomic<std::int64_t> m_longest{0};
    std::jthread m_thread;
};

void BM_SettingsLoad(benchmark::State& state)
{
    auto& shared = fixture();
    double longest = 0;
    for (auto _ : state) {
        SettingsViewModel model(shared.dependencies);
        ConnectionProbe probe(*shared.database);
        QCoro::waitFor(model.load());
        longest = std::max(longest, probe.longestMilliseconds());
        benchmark::DoNotOptimize(model.cacheBytes());
        state.counters["pending_matches"] = static_cast<double>(model.pendingCatalogMatches());
        state.counters["image_bytes"] = static_cast<double>(model.cacheBytes());
    }
    state.counters["longest_hold_ms"] = longest;
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The review's reconciliation of the 1,000 user-created cards alone, as the load runs it, and the same pass holding
// the connection from start to end, as one whole hold would: the probe's longest wait for each.
void reconcileWithProbe(benchmark::State& state, bool heldWhole)
{
    auto& shared = fixture();
    double longest = 0;
    for (auto _ : state) {
        ConnectionProbe probe(*shared.database);
        std::size_t pending = 0;
        if (heldWhole) {
            const auto lock = shared.database->exclusiveAccess();
            pending = CatalogReconciliationStore(*shared.database).pendingCatalogMatches().size();
        } else {
            pending = CatalogReconciliationStore(*shared.database).pendingCatalogMatches().size();
        }
        longest = std::max(longest, probe.longestMilliseconds());
        state.counters["pending_matches"] = static_cast<double>(pending);
    }
    state.counters["longest_hold_ms"] = longest;
}

void BM_CatalogMatches(benchmark::State& state)
{
    reconcileWithProbe(state, false);
}
BENCHMARK(BM_CatalogMatches)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CatalogMatchesHeldWhole(benchmark::State& state)
{
    reconcileWithProbe(state, true);
}
BENCHMARK(BM_CatalogMatchesHeldWhole)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One walk of "Images" and the counts the load reads from the database, without the model.
void BM_RawWalkAndCounts(benchmark::State& state)
{
    auto& shared = fixture();
    const auto images = shared.folder() / "Images";
    for (auto _ : state) {
        std::int64_t bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(images)) {
            if (entry.is_regular_file()) {
                bytes += static_cast<std::int64_t>(entry.file_size());
            }
        }
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(ArtworkStore(*shared.database).featureCounts());
        benchmark::DoNotOptimize(shared.database->scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider = "
                                                            "'user';"));
        benchmark::DoNotOptimize(SettingsStore(*shared.database).loadSettings());
    }
}
BENCHMARK(BM_RawWalkAndCounts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SettingsSave(benchmark::State& state)
{
    auto& shared = fixture();
    SettingsViewModel model(shared.dependencies);
    QCoro::waitFor(model.load());
    bool flip = false;
    for (auto _ : state) {
        auto settings = model.settings();
        settings.showCostBasis = flip;
        flip = !flip;
        model.setSettings(settings);
        QCoro::waitFor(model.persist());
    }
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The keys a save writes, written again in one transaction of plain upserts.
void BM_RawSettingsTransaction(benchmark::State& state)
{
    auto& shared = fixture();
    SettingsStore(*shared.database).saveSettings(AppSettings{});
    const auto rows = shared.database->query("SELECT key, value FROM settings;", {}, [](SQLiteStatement& row) {
        return std::pair(row.text(0).value_or(""), row.text(1).value_or(""));
    });
    for (auto _ : state) {
        shared.database->transaction([&] {
            for (const auto& [key, value] : rows) {
                shared.database->run("INSERT INTO settings (key, value, updated_at) VALUES (?, ?, ?) ON CONFLICT(key) "
                                     "DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at;",
                                     [&](SQLiteStatement& statement) {
                                         statement.bind(key, 1);
                                         statement.bind(value, 2);
                                         statement.bind("2025-01-01T00:00:00.000Z", 3);
                                     });
            }
        });
    }
}
BENCHMARK(BM_RawSettingsTransaction)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
