// Artwork download and prefetch.
// - ReconcileCardFolders / BareWalkOfCardFolders: reconcile() over 20,000 card folders whose files are registered,
//   beside a bare walk that lists the same folders, reads and hashes every file and reads its header (ceiling:
//   reconcile within 1.5× the walk);
// - DownloadJobFromLoopback: a download job over 2,000 cards from a loopback picture host on a test clock that moves
//   10 ms a card, one worker; counters "bookkeeping_ms_per_card" (the job's time past the time spent in the downloads
//   themselves, ceiling 1 ms) and "saves_per_2s" (job saves while cards are processed, per 2 s of test time,
//   ceiling 1);
// - ReferenceArtworkStatus: the status of 500 sets with their logos and symbols, half of them on disk (ceiling
//   50 ms, the median of the iterations).
// The reconcile case times the walk beside itself in each iteration (the median of the iterations' ratios); a case
// past a ceiling fails with its figures and the program exits non-zero.
#include "case_ceilings.h"
#include "data/database/statement_values.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "foundation/checksum/checksum.h"
#include "scratch_database.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"
#include "services/images/artwork_test_support.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/local_catalog_artwork_service.h"
#include "support/manual_memory_clock.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace tessavane;
namespace fs = std::filesystem;

// Every created_at and updated_at written by this benchmark is this one stamp, so the rows come
// out the same on each run.
constexpr char artworkBenchTime[] = "2024-01-01T00:00:00.000Z";
constexpr double reconcileOverWalkCeiling = 1.5;
constexpr double bookkeepingCeilingMillisecondsPerCard = 1;
constexpr double savesPerTwoSecondsCeiling = 1;
constexpr double referenceStatusCeilingMilliseconds = 50;

// Creates the sets set.bench.0 up to sets - 1 under one series. It runs before
// artworkBenchAddCards, whose rows name these set ids; the download job later takes 'series.bench'
// as its scope.
void artworkBenchSchemaRows(SQLiteDatabase& database, int sets)
{
    database.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES "
                     "('series.bench', 'bench', 's', 'Bench');");
    for (int set = 0; set < sets; ++set) {
        database.run("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES (?, 'bench', ?, "
                     "'series.bench', ?);",
                     bindValues("set.bench." + std::to_string(set), std::to_string(set), "Set " + std::to_string(set)));
    }
}

// The offset keeps the ids the same width: 20,000 cards run from card.bench.100000 to
// card.bench.119999, so sorting them as text gives the order of their index.
std::string artworkBenchCardID(int index)
{
    return "card.bench." + std::to_string(100000 + index);
}

// Deals the cards out to the sets in turn: with 4 sets, card 5 goes to set.bench.1, and 2,000
// cards make 500 a set. The count of sets must be at least 1, because it is the divisor, and no
// higher than the number given to artworkBenchSchemaRows.
void artworkBenchAddCards(SQLiteDatabase& database, int cards, int sets)
{
    // One transaction holds all the inserts, two per card; without it SQLite would commit each
    // insert by itself and the setup would take far longer.
    database.transaction([&] {
        for (int index = 0; index < cards; ++index) {
            const auto id = artworkBenchCardID(index);
            database.run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, supertype, "
                         "collector_number, created_at, updated_at) VALUES (?, 'bench', ?, ?, ?, 'Pokemon', ?, ?, ?);",
                         bindValues(id, id, "set.bench." + std::to_string(index % sets), "Card " + id,
                                    std::to_string(index), artworkBenchTime, artworkBenchTime));
            // The image row starts without a path, checksum or remote URL. The reconcile fixture
            // fills in the first two by this id, and the download fixture sets the URL on all
            // rows, so the id's form has to stay the same in both places.
            database.run("INSERT INTO card_images (id, card_id, kind, provider, created_at, updated_at) VALUES "
                         "(?, ?, 'cardLarge', 'bench', ?, ?);",
                         bindValues(id + ".image.cardLarge", id, artworkBenchTime, artworkBenchTime));
        }
        return 0;
    });
}

// ---- Reconciliation ----

class ReconcileFixture {
public:
    static constexpr int cards = 20000;

    // Built on the first call and kept until the program ends, so both reconcile cases work on the
    // same folders and the costly setup is done once. Both ask for it before their loop, which
    // keeps the setup out of the measured time.
    static ReconcileFixture& shared()
    {
        static ReconcileFixture fixture;
        return fixture;
    }

    // Declared before the service, so it is destroyed after it; the service was given this
    // database and folder.
    bench::ScratchDatabase scratch{"artwork-reconcile"};
    std::shared_ptr<LocalCatalogArtworkService> service;

private:
    ReconcileFixture()
    {
        artworkBenchSchemaRows(*scratch.database, 1);
        artworkBenchAddCards(*scratch.database, cards, 1);
        // One picture serves all the cards, so its checksum is worked out once. Its 40 by 56
        // pixels must match the width and height written in the UPDATE below.
        const auto picture = tessavane::testing::artworkWebP(40, 56);
        // This view owns nothing; picture has to stay alive until the last file is written.
        const std::string_view bytes(reinterpret_cast<const char*>(picture.data()), picture.size());
        const auto checksum = Checksum::sha256(bytes);
        scratch.database->transaction([&] {
            for (int index = 0; index < cards; ++index) {
                const auto id = artworkBenchCardID(index);
                // The path is relative to the scratch folder, which is also the service's root.
                // The same text goes into the row and names the file, and the bare walk looks
                // under the same Images/Cards.
                const auto path = "Images/Cards/" + id + "/large.webp";
                fs::create_directories(scratch.folder() / ("Images/Cards/" + id));
                // The stream is a temporary that closes at the end of this statement, so the file
                // is complete before its row is updated.
                std::ofstream(scratch.folder() / path, std::ios::binary) << bytes;
                scratch.database->run(
                    "UPDATE card_images SET local_relative_path = ?, checksum_sha256 = ?, width = 40, "
                    "height = 56 WHERE id = ?;",
                    bindValues(path, checksum, id + ".image.cardLarge"));
            }
            return 0;
        });
        service = std::make_shared<LocalCatalogArtworkService>(*scratch.database, scratch.folder());
    }
};

// Lists the card folders, reads and hashes every file and reads its header.
void bareWalkOfCardFolders(const ReconcileFixture& fixture)
{
    std::int64_t files = 0;
    // The outer loop gives one folder per card and the inner one its files, here a single
    // large.webp, so a walk covers 20,000 files. No database is touched: this is the cost of the
    // file work alone.
    for (const auto& folder : fs::directory_iterator(fixture.scratch.folder() / "Images/Cards")) {
        for (const auto& file : fs::directory_iterator(folder.path())) {
            std::ifstream in(file.path(), std::ios::binary);
            // The whole file is read into memory once, and both the hash and the header read work
            // from these bytes.
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            // The hash is not used for anything, so DoNotOptimize keeps the compiler from dropping
            // the work being timed.
            benchmark::DoNotOptimize(Checksum::sha256(bytes));
            benchmark::DoNotOptimize(PlatformImageCodec::pixelSize(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
            ++files;
        }
    }
    benchmark::DoNotOptimize(files);
}

// The iteration's time is the reconcile's, the bare walk timed beside it.
void ReconcileCardFolders(benchmark::State& state)
{
    auto& fixture = ReconcileFixture::shared();
    bench::PairedTimes times;
    for (auto _ : state) {
        const auto reconcile = [&] {
            const auto result = fixture.service->reconcile();
            // A different count would mean that the reconcile did other work than the walk it is
            // compared with, so its time would say nothing.
            if (result.registered != ReconcileFixture::cards) {
                bench::failWrongResult(state, "not every file was found registered");
            }
            benchmark::DoNotOptimize(result);
        };
        // The loop body runs the reconcile and the walk, so the library's own timer would count
        // both. With UseManualTime only the time set here is reported.
        state.SetIterationTime(times.time(reconcile, [&] { bareWalkOfCardFolders(fixture); }));
    }
    state.counters["folders"] = ReconcileFixture::cards;
    state.counters["walk_ms"] = times.baselineMilliseconds();
    // The ratio is what the ceiling judges, not the milliseconds: a walk of 400 ms beside a
    // reconcile of 560 ms gives 1.4 and passes, while 640 ms gives 1.6 and fails.
    state.counters["reconcile_over_walk"] = times.ratio();
    bench::CaseCeilings ceilings;
    ceilings.atMost("the reconcile over the bare walk was", times.ratio(), reconcileOverWalkCeiling, "x");
    ceilings.judge(state);
}
// The count is fixed because one iteration already goes through 20,000 folders twice; three is the
// smallest number whose median can leave out an outlier on either side.
BENCHMARK(ReconcileCardFolders)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BareWalkOfCardFolders(benchmark::State& state)
{
    // The same fixture as the reconcile case, so this time can be set beside that one. It has no
    // ceiling of its own.
    auto& fixture = ReconcileFixture::shared();
    for (auto _ : state) {
        bareWalkOfCardFolders(fixture);
    }
}
BENCHMARK(BareWalkOfCardFolders)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Download job ----

// The artwork service, moving the test clock 10 ms for every card it is asked for.
class ClockedArtwork final : public CatalogArtworkService {
public:
    // The wrapper hands the real work to inner. The clock must be the same object that the manager
    // gets, or the manager would not see the time move.
    ClockedArtwork(std::shared_ptr<LocalCatalogArtworkService> inner,
                   std::shared_ptr<tessavane::testing::ManualMemoryClock> clock)
        : m_inner(std::move(inner))
        , m_clock(std::move(clock))
    {
    }
    CatalogArtworkEnsureResult ensureCatalogArtworkAvailable(const CardID& cardID,
                                                             CatalogRequestPriority priority) override
    {
        // Test time moves by a fixed step, not by how long the download takes, so 2,000 cards last
        // 20 s of test time on a fast or a slow machine.
        m_clock->advance(std::chrono::milliseconds(10));
        // The download itself is measured in real time, since it is later taken from the job's
        // real time.
        const auto start = std::chrono::steady_clock::now();
        const auto result = m_inner->ensureCatalogArtworkAvailable(cardID, priority);
        // Atomic, because the job's worker adds to it while the benchmark's thread reads it
        // afterwards. The raw tick count is turned back into the same steady_clock duration there.
        ensuring += (std::chrono::steady_clock::now() - start).count();
        return result;
    }
    // Time spent in the downloads themselves, in steady-clock ticks.
    std::atomic<std::int64_t> ensuring = 0;
    // This and the methods below pass straight through: they move no clock and add nothing to
    // ensuring, so time spent in them during a job counts as bookkeeping.
    ArtworkValidationResult registerArtwork(const std::string& path, const CardID& cardID, ImageKind kind) override
    {
        return m_inner->registerArtwork(path, cardID, kind);
    }
    void registerLocalArtworkIfPresent(const CardID& cardID) override
    {
        m_inner->registerLocalArtworkIfPresent(cardID);
    }
    ArtworkReconciliationResult reconcile() override { return m_inner->reconcile(); }
    ArtworkIndexStatus status(std::string_view algorithm, std::int64_t version) override
    {
        return m_inner->status(algorithm, version);
    }

private:
    std::shared_ptr<LocalCatalogArtworkService> m_inner;
    std::shared_ptr<tessavane::testing::ManualMemoryClock> m_clock;
};

class DownloadFixture {
public:
    static constexpr int cards = 2000;

    // The order matters: the image rows must exist before they get a URL, the host must be up
    // before its URL can be asked for, and the artwork service needs the host's cache.
    explicit DownloadFixture(const std::string& name)
        : scratch(name)
    {
        artworkBenchSchemaRows(*scratch.database, 4);
        artworkBenchAddCards(*scratch.database, cards, 4);
        // The trigger adds a row to bench_job_saves for each insert of the job's key, which counts
        // the saves without touching the manager. An AFTER INSERT trigger does not fire on a plain
        // UPDATE, so the count rests on the job being saved by an insert.
        scratch.database->execute(
            "CREATE TABLE bench_job_saves (at INTEGER); CREATE TRIGGER bench_count_saves AFTER INSERT ON "
            "database_metadata WHEN NEW.key = 'catalog_image_download_job' BEGIN INSERT INTO bench_job_saves "
            "VALUES (1); END;");
        host = std::make_unique<tessavane::testing::ArtworkHost>(scratch.folder());
        host->server.route("GET", "/card.webp",
                           tessavane::testing::LocalHTTPResponse::text(
                               tessavane::testing::asText(tessavane::testing::artworkWebP(40, 56))));
        // The bare ? is the bound address and the quoted '?' a literal question mark, so a URL
        // ends in /card.webp?card.bench.100005. Each card gets its own URL while the path stays
        // the single one routed above.
        scratch.database->run("UPDATE card_images SET remote_url = ? || '?' || card_id;",
                              bindValues(host->server.url("/card.webp")));
        // The clock is already there, because its default initializer runs before the
        // constructor's body.
        artwork = std::make_shared<LocalCatalogArtworkService>(*scratch.database, host->cache, clock);
        repository = std::make_shared<SQLiteCardRepository>(scratch.database, NotificationCenter::shared());
    }

    std::int64_t saves() { return scratch.database->scalarInt("SELECT COUNT(*) FROM bench_job_saves;"); }

    // First of the members, so it is destroyed last, after the host, the artwork service and the
    // repository built on it.
    bench::ScratchDatabase scratch;
    std::shared_ptr<tessavane::testing::ManualMemoryClock> clock =
        std::make_shared<tessavane::testing::ManualMemoryClock>();
    std::unique_ptr<tessavane::testing::ArtworkHost> host;
    std::shared_ptr<LocalCatalogArtworkService> artwork;
    std::shared_ptr<SQLiteCardRepository> repository;
};

double artworkBenchSeconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// One worker, so the job's time is its downloads plus its own bookkeeping.
void DownloadJobFromLoopback(benchmark::State& state)
{
    double bookkeeping = 0;
    std::int64_t saves = 0;
    for (auto _ : state) {
        // Filling the database and starting the host are setup, so the timer is stopped for them.
        state.PauseTiming();
        DownloadFixture fixture("artwork-job");
        // The manager is given this wrapper instead of the real service, so the downloads it asks
        // for through it are timed and move the clock.
        const auto artwork = std::make_shared<ClockedArtwork>(fixture.artwork, fixture.clock);
        CatalogImageDownloadManager manager({.database = fixture.scratch.database,
                                             .cache = fixture.host->cache,
                                             .artwork = artwork,
                                             .cards = fixture.repository->catalog(),
                                             .analytics = fixture.repository->collectionAnalytics(),
                                             .clock = fixture.clock,
                                             .cleanup = [] {}});
        auto policy = MemoryConcurrencyPolicy::initial();
        // With more workers the download times would overlap and their sum could pass the job's
        // own time: two workers busy for 5 s each in a 5 s job would leave -5 s of bookkeeping.
        // The policy is applied before the job starts.
        policy.prefetchDownloadWorkers = 1;
        manager.applyMemoryPolicy(policy);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        manager.start(ArtworkPrefetchScope::series(SeriesID("series.bench"), "Bench"), false);
        // Everything read below, the job, the ticks and the saves, is final only once this
        // returns.
        manager.waitUntilFinished();
        const auto job = std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        if (manager.currentJob()->downloaded != DownloadFixture::cards) {
            bench::failWrongResult(state, "not every card was downloaded");
        }
        // A job of 6 s with 5 s in the downloads leaves 1 s, which over 2,000 cards is 0.5 ms a
        // card.
        bookkeeping = artworkBenchSeconds(job - std::chrono::steady_clock::duration(artwork->ensuring.load()));
        // Less the saves of the state changes: start, sets resolved, end of preparation, downloading, finish.
        saves = std::max<std::int64_t>(0, fixture.saves() - 5);
        state.ResumeTiming();
    }
    // The 0.010 is the 10 ms that ClockedArtwork adds per card; the two must be changed together.
    const double testSeconds = DownloadFixture::cards * 0.010;
    state.counters["bookkeeping_ms_per_card"] = bookkeeping * 1000.0 / DownloadFixture::cards;
    // Over 20 s of test time, 9 saves give 0.9 and 11 give 1.1, which is past the ceiling.
    state.counters["saves_per_2s"] = static_cast<double>(saves) * 2.0 / testSeconds;
    bench::CaseCeilings ceilings;
    ceilings.atMost("the job's bookkeeping took", state.counters["bookkeeping_ms_per_card"].value,
                    bookkeepingCeilingMillisecondsPerCard, " ms a card");
    ceilings.atMost("the job saved", state.counters["saves_per_2s"].value, savesPerTwoSecondsCeiling, " times per 2 s");
    ceilings.judge(state);
}
BENCHMARK(DownloadJobFromLoopback)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Reference artwork status ----

void ReferenceArtworkStatus(benchmark::State& state)
{
    bench::ScratchDatabase scratch("artwork-reference");
    constexpr int sets = 500;
    artworkBenchSchemaRows(*scratch.database, sets);
    tessavane::testing::ArtworkHost host(scratch.folder());
    // Each set gets both URLs, ending for example in set.bench.7/logo.png.
    scratch.database->run("UPDATE sets SET logo_remote_url = ? || id || '/logo.png', symbol_remote_url = ? || id || "
                          "'/symbol.png';",
                          bindValues(host.server.url("/"), host.server.url("/")));
    const auto picture = tessavane::testing::asText(tessavane::testing::artworkWebP(40, 20));
    // The step of two gives files to the even sets, 0 to 498, and none to the odd ones: 250 of
    // each. The rows are not told of these files.
    for (int set = 0; set < sets; set += 2) {
        const auto folder = scratch.folder() / ("Images/Sets/set.bench." + std::to_string(set));
        fs::create_directories(folder);
        std::ofstream(folder / "logo.png", std::ios::binary) << picture;
        std::ofstream(folder / "symbol.png", std::ios::binary) << picture;
    }
    ReferenceArtworkPrefetchCoordinator coordinator(
        {.database = scratch.database, .cache = host.cache, .assets = host.assets, .isConnected = [] { return true; }});
    bench::timeUnderCeiling(state, "the status took", referenceStatusCeilingMilliseconds, [&] {
        const auto status = coordinator.computeStatus();
        // One count is checked from each half, cached logos and missing symbols, both 250. The
        // halves are equal only while the number of sets is even.
        if (status.setLogos.cached != sets / 2 || status.setSymbols.missing != sets / 2) {
            bench::failWrongResult(state, "unexpected counts");
        }
        benchmark::DoNotOptimize(status);
    });
}
BENCHMARK(ReferenceArtworkStatus)->Unit(benchmark::kMillisecond);

} // namespace
