// One full reload of the desktop collection page's model (settings, count, one page of rows, type counts) through the
// repository facade, on a 25,000-card catalog with 100,000 owned copies, at the page sizes 25 and 100.
#include "data/database/sqlite_database.h"
#include "data/repositories/desktop_collection_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/settings/settings_store.h"
#include "desktop/desktop_workspace.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/defaults/user_defaults.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

constexpr int setCount = 125;
constexpr int cardCount = 25'000;
constexpr int itemCount = 100'000;

class CollectionPageDatabase : public bench::ScratchDatabase {
public:
    CollectionPageDatabase()
        : ScratchDatabase("collection-page")
    {
        const auto numbers = [](int last) {
            return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(last) +
                   ")\n";
        };
        database->transaction([&] {
            database->execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-1', "
                              "'tcgdex', 's1', 'Series 1');");
            database->execute(numbers(setCount) +
                              "INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, "
                              "official_card_count) SELECT 'set-' || i, 'tcgdex', 'set' || i, 'series-1', 'Set ' || "
                              "i, printf('%04d-01-01', 1999 + i % 25), 200 FROM n;");
            database->execute(numbers(cardCount) +
                              "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                              "collector_number, supertype, created_at, updated_at) SELECT 'card-' || i, 'tcgdex', "
                              "'c' || i, 'set-' || ((i - 1) / 200 + 1), 'Card ' || i, ((i - 1) % 200) + 1, "
                              "'Pokemon', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
            database->execute(numbers(itemCount) +
                              "INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) SELECT "
                              "printf('item-%06d', i), 'card-' || (abs(random()) % " +
                              std::to_string(cardCount) +
                              " + 1), 1 + i % 3, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i % 90) || ' days'), "
                              "'2024-01-01T00:00:00.000Z' FROM n;");
        });
    }
};

struct CollectionPage {
    CollectionPage()
    {
        facade = std::make_shared<SQLiteCardRepository>(data.database, notifications);
        repository = std::make_shared<FacadeDesktopCollectionRepository>(FacadeDesktopCollectionRepository::Sources{
            facade, facade, facade, std::make_shared<SettingsStore>(*data.database), {}});
        workspace = std::make_unique<DesktopWorkspace>(DesktopDestination::collection, preferences);
        model = std::make_unique<DesktopCollectionViewModel>(*workspace, repository, preferences);
    }

    CollectionPageDatabase data;
    NotificationCenter notifications;
    UserDefaults preferences{data.folder() / "defaults.json"};
    std::shared_ptr<SQLiteCardRepository> facade;
    std::shared_ptr<FacadeDesktopCollectionRepository> repository;
    std::unique_ptr<DesktopWorkspace> workspace;
    std::unique_ptr<DesktopCollectionViewModel> model;
};

CollectionPage& shared()
{
    static CollectionPage page;
    return page;
}

void BM_CollectionPageFullReload(benchmark::State& state)
{
    auto& page = shared();
    auto settings = page.facade->load();
    settings.itemsPerPage = state.range(0);
    page.facade->save(settings);
    for (auto _ : state) {
        QCoro::waitFor(page.model->reload(false, false));
    }
    state.counters["rows"] = static_cast<double>(page.model->records().size());
    state.counters["total"] = static_cast<double>(page.model->page().totalCount);
}
BENCHMARK(BM_CollectionPageFullReload)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
