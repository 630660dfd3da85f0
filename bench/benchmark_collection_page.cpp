// One full reload of the desktop collection page's model (settings, count, one page of rows, type counts) through the
// repository facade, on a 25,000-card catalog with 100,000 owned copies, at the page sizes 25 and 100.
#include "data/database/sqlite_database.h"
#include "data/repositories/desktop_collection_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/settings/settings_store.h"
#include "desktop/desktop_workspace.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/defaults/user_defaults.h"
#include "generated_collection.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

constexpr int cardCount = 25'000;
constexpr int itemCount = 100'000;

class CollectionPageDatabase : public bench::ScratchDatabase {
public:
    CollectionPageDatabase()
        : ScratchDatabase("collection-page")
    {
        bench::fillGeneratedCollection(*database, {.cards = cardCount, .items = itemCount});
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
