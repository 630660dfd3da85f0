/*
 * Fills a scratch database with a generated collection and stacks on it what the desktop page
 * needs: the repository facade, the page's repository, the workspace and the model. Each layer is
 * made from earlier ones, so the constructor's order matters, and the members keep them alive for
 * as long as the harness lives.
 */
#pragma once

#include "data/repositories/desktop_collection_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/settings/settings_store.h"
#include "desktop/desktop_workspace.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "generated_collection.h"
#include "scratch_database.h"

#include <memory>
#include <optional>
#include <string_view>

namespace tessavane::bench {

// The desktop collection page's model over a generated collection, as the page builds it, through the repository
// facade. Header only: the benchmarks that use it link the UI layer, the support library does not.
struct CollectionPageHarness {
    CollectionPageHarness(std::string_view name, const GeneratedCollectionShape& shape,
                          std::optional<std::int64_t> itemsPerPage = std::nullopt)
        : data(name)
    {
        // The rows go in before the repositories are made, so nothing built over the database can
        // have read it empty.
        fillGeneratedCollection(*data.database, shape);
        facade = std::make_shared<SQLiteCardRepository>(data.database, notifications);
        if (itemsPerPage) {
            // Loaded, changed and saved whole, so the other settings keep their loaded values.
            // This comes before the model is built, which therefore starts with the page size
            // already stored.
            auto settings = facade->settings()->load();
            settings.itemsPerPage = *itemsPerPage;
            facade->settings()->save(settings);
        }
        repository = std::make_shared<FacadeDesktopCollectionRepository>(
            FacadeDesktopCollectionRepository::Sources{facade->collection(),
                                                       facade->catalog(),
                                                       facade->settings(),
                                                       std::make_shared<SettingsStore>(*data.database),
                                                       {}});
        workspace = std::make_unique<DesktopWorkspace>(DesktopDestination::collection, preferences);
        model = std::make_unique<DesktopCollectionViewModel>(*workspace, repository, preferences);
    }

    // Declared first because preferences takes its folder from here, and destroyed last, after the
    // model and the repositories built over its database.
    ScratchDatabase data;
    NotificationCenter notifications;
    PreferenceStore preferences{data.folder() / "defaults.json"};
    std::shared_ptr<SQLiteCardRepository> facade;
    std::shared_ptr<FacadeDesktopCollectionRepository> repository;
    std::unique_ptr<DesktopWorkspace> workspace;
    std::unique_ptr<DesktopCollectionViewModel> model;
};

} // namespace tessavane::bench
