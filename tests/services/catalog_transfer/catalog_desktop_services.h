#pragma once

#include "data/repositories/catalog_repositories.h"
#include "data/support/catalog_fixture.h"
#include "foundation/notifications/notification_center.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "support/manual_timer_source.h"

#include <functional>
#include <optional>

namespace tessavane::testing {

// What a desktop's catalog sync coordinator works over in the link's tests: the small catalog, the snapshot and
// import services, and settings that keep nothing.
struct CatalogDesktopServices {
    CatalogFixture catalog;
    ManualTimerSource snapshotTimers;
    CatalogSnapshotService snapshots{snapshotTimers, [](std::function<void()> job) { job(); }};
    NotificationCenter notifications;
    CatalogImportService importer{{.applicationVersion = "1.0.0"}, notifications};
    struct : SettingsRepository {
        AppSettings load() override { return {}; }
        void save(const AppSettings&) override {}
        DatabaseInformation databaseInformation() override { return {}; }
        std::optional<Timestamp> lastUpdate(SyncKind) override { return std::nullopt; }
    } settings;
};

} // namespace tessavane::testing
