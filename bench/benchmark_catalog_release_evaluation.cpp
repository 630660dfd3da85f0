// The release controller's evaluation over a generated main database of 25,000 catalog cards and 100,000 owned
// copies: the official card count, the installed identity and the full integrity check that it runs off the main
// thread at launch and on each activation, then the phase decision and the notice plan. The integrity check alone is
// measured beside it, since it is nearly all of the cost.
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/settings/settings_store.h"
#include "scratch_database.h"
#include "services/catalog_distribution/catalog_release_controller.h"
#include "services/catalog_distribution/catalog_release_database.h"
#include "services/catalog_distribution/catalog_release_installing.h"
#include "services/notices/app_notice_center.h"
#include "services/trust_manifest/trust_manifest_coordinator.h"
#include "services/trust_manifest/trust_manifest_endpoint.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace {

using namespace tessavane;

// Both counts are spliced into the SQL of fillDatabase as text, and the copies take their card
// index modulo cardCount, so each copy names a generated card whatever the two values are.
constexpr int cardCount = 25'000;
constexpr int copyCount = 100'000;

// Fills the tables parents first, since each statement builds the ids that the previous one
// inserted. One transaction covers all of it, which spares a commit per statement.
void fillDatabase(SQLiteDatabase& db)
{
    db.transaction([&] {
        db.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series.bench', 'tcgdex', "
                   "'bench', 'Bench Series');");
        // The recursion stops once i reaches 199, so it yields 0 to 199: 200 sets, the same 200
        // that the card statement uses as its modulus.
        db.execute(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199)
INSERT INTO sets (id, provider, provider_set_id, series_id, name)
SELECT 'set.bench.' || i, 'tcgdex', 'bench' || i, 'series.bench', 'Set ' || i FROM n;)SQL");
        // The remainder picks the set and the integer quotient the collector number, so no two
        // cards of a set share a number. Card 12,345 goes into set 145 with number 61; each set
        // gets 125 cards, numbered 0 to 124.
        db.execute(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
                   std::to_string(cardCount - 1) + R"SQL()
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, created_at, updated_at)
SELECT 'card.bench.' || i, 'tcgdex', 'bench-' || i, 'set.bench.' || (i % 200), 'Card ' || i, CAST(i / 200 AS TEXT),
       '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z' FROM n;)SQL");
        // Copies go round the cards in turn, four rows per card, with quantities cycling through
        // 1, 2 and 3. Copy 60,001 belongs to card 10,001 and has quantity 2.
        db.execute(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
                   std::to_string(copyCount - 1) + R"SQL()
INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at)
SELECT 'copy.' || i, 'card.bench.' || (i % )SQL" +
                   std::to_string(cardCount) + R"SQL(), 1 + (i % 3), '2026-01-02T00:00:00.000Z',
       '2026-01-02T00:00:00.000Z' FROM n;)SQL");
        SettingsStore settings(db);
        // Must differ from the r202405 that the fixture's manifest offers, because
        // BM_ReleaseEvaluation expects to end with an available update.
        settings.setMetadata("vellor_catalog_release", "r202401");
        settings.setMetadata("vellor_catalog_schema_version", "1");
    });
}

std::string manifestOffering(const std::string& release)
{
    nlohmann::json document = {
        {"manifestVersion", 1},
        {"environment", "production"},
        {"application", {{"name", "Tessavane"}, {"website", "https://example.test/"}}},
        {"links", nlohmann::json::object()},
        {"catalog",
         {{"schemaVersion", 1},
          {"release", release},
          {"downloadUrl", "https://example.test/" + release + ".zip"},
          {"sizeBytes", 50'000'000},
          {"sha256", std::string(64, 'a')},
          {"contentType", "application/zip"},
          {"compatibility", {{"minimumApplicationVersion", "1.0.0"}}}}},
    };
    return document.dump();
}

// Evaluations never install.
class NoInstaller final : public CatalogReleaseInstalling {
public:
    void install(const CatalogReleaseOffer&, ProgressPipe&, StagePipe&, const CancellationToken&) override
    {
        // Throws instead of returning, so that an attempted install can't pass for a completed
        // one.
        throw std::logic_error("not installed in this benchmark");
    }
    void discardIncompleteStaging() override {}
    void cancelDownload() override {}
};

// Member order matters: root is read from scratch, and destruction runs in reverse, so the
// controller goes before the manifests it points to through a raw pointer, and the database
// folder's owner goes last.
struct Fixture {
    bench::ScratchDatabase scratch{"release-evaluation"};
    std::filesystem::path root = scratch.folder();
    std::unique_ptr<TrustManifestCoordinator> manifests;
    std::shared_ptr<AppNoticeCenter> notices;
    std::unique_ptr<CatalogReleaseController> controller;

    Fixture()
    {
        fillDatabase(*scratch.database);
        TrustManifestCoordinator::Configuration manifestConfiguration;
        manifestConfiguration.storageRoot = root;
        manifestConfiguration.bundledBytes = manifestOffering("r202405");
        manifestConfiguration.endpoint = TrustManifestEndpoint::production();
        manifests = std::make_unique<TrustManifestCoordinator>(std::move(manifestConfiguration));
        manifests->activate();
        notices = std::make_shared<AppNoticeCenter>(root);

        CatalogReleaseController::Configuration configuration;
        configuration.database = CatalogReleaseDatabase::live(scratch.database, root);
        configuration.manifests = manifests.get();
        configuration.installer = std::make_shared<NoInstaller>();
        // Equal to the minimumApplicationVersion in the offered manifest, the lowest version that
        // meets it.
        configuration.applicationVersion = "1.0.0";
        // The work runs in place: the benchmark times it, not a thread hop.
        configuration.dispatch = [](std::function<void()> work, std::function<void()> completion) {
            work();
            completion();
        };
        // Posted functions also run before the call returns, so nothing handed to either hook is
        // still pending when evaluate() comes back, and the phase can be read directly after the
        // loop.
        configuration.post = [](std::function<void()> function) { function(); };
        controller = std::make_unique<CatalogReleaseController>(std::move(configuration));
        controller->setNotices(notices);
    }
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops
// so that filling the database isn't measured.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_ReleaseEvaluation(benchmark::State& state)
{
    Fixture& shared = fixture();
    for (auto _ : state) {
        shared.controller->evaluate();
    }
    // Checked once after the loop, outside the timing. Another phase would mean the measured
    // evaluations hadn't reached the offered update.
    if (shared.controller->phase().kind() != CatalogReleasePhase::Kind::updateAvailable) {
        bench::failWrongResult(state, "the evaluation did not find the offered update");
    }
}
BENCHMARK(BM_ReleaseEvaluation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Uses the same filled database as BM_ReleaseEvaluation, so the two times can be compared
// directly.
void BM_IntegrityCheckAlone(benchmark::State& state)
{
    Fixture& shared = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(shared.scratch.database->integrityCheck());
    }
}
BENCHMARK(BM_IntegrityCheckAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
