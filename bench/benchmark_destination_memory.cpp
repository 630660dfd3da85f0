// Resident size of the application over the real English catalog (stored as a catalog package projects it, with
// 1,000 copies in the collection, spread over the catalog): the launched main window offscreen, then four tours, each
// opening every sidebar destination in order (a few seconds each to load), a Home quick look, a set page and the card
// page of an owned card. Counters: rss_mb_at_rest after the launch, rss_mb_<page> after each page of the first tour,
// rss_mb_tour_<n> after each tour (each at most 350 MB, tour 4 within 10 % of tour 1), rss_mb_peak the highest
// resident size of the run (below 400 MB) and rss_mb_in_background once the window is minimised.
// A run past one of those ceilings fails with its figures and the program exits non-zero. Run with
// QT_QPA_PLATFORM=offscreen. Skips without the real catalog fixture.
#include "app/app_dependencies.h"
#include "app/application_window.h"
#include "app/tessavane_desktop_app.h"
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "desktop/desktop_workspace.h"
#include "features/launch/launch_hold_clock.h"
#include "foundation/memory/process_heap.h"
#include "foundation/memory/process_memory_footprint.h"
#include "foundation/preferences/preference_store.h"
#include "real_catalog.h"
#include "services/license/license_acceptance_store.h"
#include "services/license/license_agreement.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tessavane;

// Hold sleeps end at once: the walk measures memory, not the launch screen.
class ImmediateHoldClock final : public LaunchHoldClock {
public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
    QCoro::Task<void> sleepFor(std::chrono::milliseconds) override { co_return; }
};

double residentMegabytes()
{
    const auto sample = ProcessMemoryFootprint::sample();
    return sample ? static_cast<double>(sample->residentBytes) / (1024.0 * 1024.0) : 0;
}

// What the resident size is made of: "RssAnon: ... RssFile: ... RssShmem: ..." from /proc/self/status.
std::string residentParts()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string parts;
    while (std::getline(status, line)) {
        if (line.rfind("RssAnon:", 0) == 0 || line.rfind("RssFile:", 0) == 0 || line.rfind("RssShmem:", 0) == 0) {
            parts += " " + line.substr(0, line.find(':')) + "=" +
                     std::to_string(std::stoll(line.substr(line.find(':') + 1)) / 1024) + "MB";
        }
    }
    const auto heap = mallinfo2();
    parts += " heap_in_use=" + std::to_string(heap.uordblks / (1024 * 1024)) +
             "MB heap_free=" + std::to_string(heap.fordblks / (1024 * 1024)) + "MB";
    return parts;
}

// Outside a running event loop Qt never delivers the deletions that deleteLater() posted from this level, so a left
// page would stay alive here although the application's own loop deletes it: they are delivered on every turn.
void pumpOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void pumpEvents(std::chrono::milliseconds duration)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) {
        pumpOnce();
    }
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < std::chrono::milliseconds(limit).count()) {
        pumpOnce();
    }
    return condition();
}

constexpr std::size_t ownedCopies = 1000;

// The application's own database file with the real catalog and its copies, as after a first start from a channel.
void writeCatalogDatabase(const std::filesystem::path& file, const bench::IngestCatalog& catalog)
{
    std::filesystem::create_directories(file.parent_path());
    SQLiteDatabase database(file);
    database.open();
    database.ensureSchema(AppDependencies::applicationVersion());
    const auto cards = bench::storeCatalogCardByCard(database, catalog);
    CatalogStore(database).rebuildCardsSearchIndex();
    EvolutionStore(database).rebuildEvolutionRelationships();
    const std::size_t stride = std::max<std::size_t>(1, cards.size() / ownedCopies);
    for (std::size_t index = 0; index < ownedCopies && index * stride < cards.size(); ++index) {
        database.run("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES (?, ?, 1, "
                     "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');",
                     [&](SQLiteStatement& statement) {
                         statement.bind("item-" + std::to_string(index), 1);
                         statement.bind(cards[index * stride].rawValue(), 2);
                     });
    }
    database.close();
}

// In a child process, so the parsed catalog never counts towards the resident size measured here.
bool writeCatalogDatabaseApart(const std::filesystem::path& file)
{
    const pid_t child = fork();
    if (child == 0) {
        const auto catalog = bench::readFullCatalog();
        if (catalog) {
            writeCatalogDatabase(file, *catalog);
        }
        _exit(catalog ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct OwnedCopy {
    CollectionItemID item;
    CardID card;
    SetID set;
};

// The first owned copy: its card's page, its Home quick look and its set's page are part of each tour.
OwnedCopy firstOwnedItem(const std::filesystem::path& file)
{
    SQLiteDatabase database(file);
    database.openReadOnly();
    const auto row = database.queryOne(
        "SELECT collection_items.id, collection_items.card_id, cards.set_id FROM collection_items JOIN cards ON "
        "cards.id = collection_items.card_id ORDER BY collection_items.id LIMIT 1;",
        [](SQLiteStatement&) {},
        [](SQLiteStatement& row) {
            return OwnedCopy{CollectionItemID(row.string(0)), CardID(row.string(1)), SetID(row.string(2))};
        });
    database.close();
    return row.value_or(OwnedCopy{CollectionItemID(""), CardID(""), SetID("")});
}

// The highest resident size so far (VmHWM).
double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return static_cast<double>(std::stoll(line.substr(line.find(':') + 1))) / 1024.0;
        }
    }
    return 0;
}

constexpr int tours = 4;
constexpr double tourCeilingMegabytes = 350;
constexpr double tourGrowthCeilingPercent = 10;
constexpr double peakCeilingMegabytes = 400;

// Every sidebar destination in order, each given a few seconds to load, then a Home quick look, a set page and a card
// page. The size after each page is printed; the first tour's are the counters.
void walkOneTour(TessavaneDesktopApp& app, const OwnedCopy& owned, benchmark::State* perPage)
{
    const auto settle = [] { pumpEvents(std::chrono::seconds(4)); };
    const auto note = [&](const std::string& name) {
        const double resident = residentMegabytes();
        if (perPage) {
            perPage->counters["rss_mb_" + name] = resident;
        }
        std::printf("after %s: %.1f MB, peak %.1f MB%s\n", name.c_str(), resident, peakResidentMegabytes(),
                    residentParts().c_str());
        std::fflush(stdout);
    };
    // As a sidebar click does: the pages pushed over the last destination are left too.
    for (const auto destination : allDesktopDestinations) {
        app.workspace().showDestination(destination);
        settle();
        note(std::string(toString(destination)));
    }
    app.workspace().showDestination(DesktopDestination::home);
    settle();
    app.workspace().setHomeQuickLookItemID(owned.item);
    settle();
    note("quick_look");
    app.workspace().closeHomeQuickLook();
    app.workspace().setShowSetDetail(owned.set);
    settle();
    note("set_page");
    app.workspace().setShowSetDetail(std::nullopt);
    app.workspace().setShowCardDetail(owned.card);
    settle();
    note("card_page");
    app.workspace().setShowCardDetail(std::nullopt);
    pumpEvents(std::chrono::seconds(1));
}

void walkEveryDestination(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tessavane-bench-destination-memory-" + std::to_string(std::random_device{}()));
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // Nothing listens there: the walk reaches no card API or picture host.
    setenv("TESSAVANE_TCGDEX_API_URL", "http://127.0.0.1:9/v2", 1);
    setenv("TESSAVANE_TCGDEX_ASSETS_URL", "http://127.0.0.1:9", 1);
    setenv("TESSAVANE_TCGPLAYER_GUIDE_URL", "http://127.0.0.1:9/tcgplayer/3", 1);
    setenv("TESSAVANE_TRUST_MANIFEST_URL", "http://127.0.0.1:9/release/manifest.json", 1);
    if (!writeCatalogDatabaseApart(folder / "data" / "Tessavane" / "catalog.sqlite")) {
        bench::failWrongResult(state, "the real catalog could not be stored");
        return;
    }
    std::printf("before the launch: %.1f MB, peak %.1f MB\n", residentMegabytes(), peakResidentMegabytes());
    // As the application's main does.
    ProcessHeap::mapLargeBlocks();
    TessavaneDesktopApp::installEmbeddedResources();
    TessavaneDesktopApp::installTypeSymbolRenderer();
    PreferenceStore defaults(folder / "config" / "defaults.json");
    LicenseAcceptanceStore license(defaults, std::string(64, 'b'), 10);
    license.recordAcceptance(LicenseAgreement::current(), std::chrono::system_clock::now(), {});

    bench::CaseCeilings ceilings;
    for (auto _ : state) {
        TessavaneDesktopAppOptions options;
        options.store = license;
        options.clock = std::make_shared<ImmediateHoldClock>();
        TessavaneDesktopApp app(std::move(options));
        app.show();
        if (!pumpUntil([&] { return app.launchSession().phase() == ApplicationLaunchSession::Phase::ready; },
                       std::chrono::seconds(120))) {
            bench::failWrongResult(state, "the application did not become ready");
            break;
        }
        pumpEvents(std::chrono::seconds(5));
        state.counters["rss_mb_at_rest"] = residentMegabytes();
        std::printf("at rest: %.1f MB, peak %.1f MB%s\n", residentMegabytes(), peakResidentMegabytes(),
                    residentParts().c_str());
        const auto catalogFile = folder / "data" / "Tessavane" / "catalog.sqlite";
        const auto owned = firstOwnedItem(catalogFile);
        double firstTour = 0;
        double highestTour = 0;
        for (int tour = 1; tour <= tours; ++tour) {
            walkOneTour(app, owned, tour == 1 ? &state : nullptr);
            const double resident = residentMegabytes();
            firstTour = tour == 1 ? resident : firstTour;
            highestTour = std::max(highestTour, resident);
            state.counters["rss_mb_tour_" + std::to_string(tour)] = resident;
            std::printf("after tour %d: %.1f MB, peak %.1f MB%s\n", tour, resident, peakResidentMegabytes(),
                        residentParts().c_str());
            std::fflush(stdout);
        }
        const double lastTour = state.counters["rss_mb_tour_" + std::to_string(tours)];
        state.counters["rss_mb_peak"] = peakResidentMegabytes();
        state.counters["tour_growth_percent"] = firstTour > 0 ? (lastTour / firstTour - 1.0) * 100.0 : 0;
        std::printf("tour %d against tour 1: %+.1f %% (budget 10 %%); highest %.1f MB (budget 350); peak %.1f MB "
                    "(budget below 400)\n",
                    tours, state.counters["tour_growth_percent"].value, highestTour, peakResidentMegabytes());
        ceilings.atMost("the highest tour's resident size was", highestTour, tourCeilingMegabytes, " MB");
        ceilings.atMost("the last tour grew over the first by", state.counters["tour_growth_percent"].value,
                        tourGrowthCeilingPercent, " %");
        ceilings.atMost("the resident peak was", peakResidentMegabytes(), peakCeilingMegabytes, " MB");
        // Minimised: the application goes to the background and its memory is reclaimed.
        app.window().showMinimized();
        pumpEvents(std::chrono::seconds(6));
        state.counters["rss_mb_in_background"] = residentMegabytes();
        std::printf("in the background: %.1f MB%s\n", residentMegabytes(), residentParts().c_str());
        app.window().close();
        pumpEvents(std::chrono::seconds(1));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ceilings.judge(state);
}

// Registered only when the real catalog can be read, so the program runs without it.
const bool registered = [] {
    if (!bench::fullCatalogPresent()) {
        return false;
    }
    benchmark::RegisterBenchmark("BM_FourToursOfEveryDestinationOverTheRealCatalog", walkEveryDestination)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    return true;
}();

} // namespace
