// Resident size of the application over the real English catalog (stored as a catalog package projects it, with
// 1,000 copies in the collection, spread over the catalog): the launched main window offscreen, then every sidebar
// destination opened once in order, each given a few seconds to load, then the card page of an owned card.
// Counters: rss_mb_<destination> after each, rss_mb_at_rest after the launch, rss_mb_card_page after the card page,
// rss_mb_after_all at the end of the walk (the budget is 350 MB) and rss_mb_in_background once the window is minimised.
// Run with QT_QPA_PLATFORM=offscreen. Skips without the real catalog fixture.
#include "app/app_dependencies.h"
#include "app/application_window.h"
#include "app/tessavane_desktop_app.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "desktop/desktop_workspace.h"
#include "features/launch/launch_hold_clock.h"
#include "foundation/defaults/user_defaults.h"
#include "foundation/memory/process_memory_footprint.h"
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
    return parts;
}

void pumpEvents(std::chrono::milliseconds duration)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < std::chrono::milliseconds(limit).count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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

CardID firstOwnedCard(const std::filesystem::path& file)
{
    SQLiteDatabase database(file);
    database.openReadOnly();
    const auto id = database.queryOne(
        "SELECT card_id FROM collection_items ORDER BY id LIMIT 1;", [](SQLiteStatement&) {},
        [](SQLiteStatement& row) { return row.string(0); });
    database.close();
    return CardID(id.value_or(""));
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
        state.SkipWithError("the real catalog could not be stored");
        return;
    }
    TessavaneDesktopApp::installEmbeddedResources();
    TessavaneDesktopApp::installTypeSymbolRenderer();
    UserDefaults defaults(folder / "config" / "defaults.json");
    LicenseAcceptanceStore license(defaults, std::string(64, 'b'), 10);
    license.recordAcceptance(LicenseAgreement::current(), std::chrono::system_clock::now(), {});

    for (auto _ : state) {
        TessavaneDesktopAppOptions options;
        options.store = license;
        options.clock = std::make_shared<ImmediateHoldClock>();
        TessavaneDesktopApp app(std::move(options));
        app.show();
        if (!pumpUntil([&] { return app.launchSession().phase() == ApplicationLaunchSession::Phase::ready; },
                       std::chrono::seconds(120))) {
            state.SkipWithError("the application did not become ready");
            break;
        }
        pumpEvents(std::chrono::seconds(5));
        state.counters["rss_mb_at_rest"] = residentMegabytes();
        std::printf("at rest: %.1f MB%s\n", residentMegabytes(), residentParts().c_str());
        for (const auto destination : allDesktopDestinations) {
            app.workspace().setDestination(destination);
            pumpEvents(std::chrono::seconds(4));
            const double resident = residentMegabytes();
            state.counters["rss_mb_" + std::string(toString(destination))] = resident;
            std::printf("after %s: %.1f MB%s\n", std::string(toString(destination)).c_str(), resident,
                        residentParts().c_str());
            std::fflush(stdout);
        }
        app.workspace().setShowCardDetail(firstOwnedCard(folder / "data" / "Tessavane" / "catalog.sqlite"));
        pumpEvents(std::chrono::seconds(4));
        state.counters["rss_mb_card_page"] = residentMegabytes();
        std::printf("after a card page: %.1f MB%s\n", residentMegabytes(), residentParts().c_str());
        state.counters["rss_mb_after_all"] = residentMegabytes();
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
}

// Registered only when the real catalog can be read, so the program runs without it.
const bool registered = [] {
    if (!bench::fullCatalogPresent()) {
        return false;
    }
    benchmark::RegisterBenchmark("BM_EveryDestinationOnceOverTheRealCatalog", walkEveryDestination)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    return true;
}();

} // namespace
