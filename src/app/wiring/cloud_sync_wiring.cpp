#include "app/wiring/cloud_sync_wiring.h"

#include "app/qt_network_path_monitor.h"
#include "app/wiring/core_wiring.h"
#include "data/providers/sync/couch_personal_sync_provider.h"
#include "data/stores/settings/settings_store.h"
#include "domain/services/sync/collection_sync_coordinator.h"
#include "foundation/concurrency/background_work.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/logging/app_logger.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tessavane {
namespace {

// The login as the settings and the keychain hold it now; none without a server or a user.
std::optional<CouchSyncLogin> storedLogin(SQLiteDatabase& database,
                                          const std::shared_ptr<KeychainCredentialStore>& credentials)
{
    try {
        SettingsStore settings(database);
        CouchSyncLogin login;
        login.serverURL = settings.setting(CouchSyncLogin::serverURLKey).value_or("");
        login.username = settings.setting(CouchSyncLogin::usernameKey).value_or("");
        const auto named = settings.setting(CouchSyncLogin::databaseKey);
        if (named && !named->empty()) {
            login.database = *named;
        }
        if (login.serverURL.empty() || login.username.empty()) {
            return std::nullopt;
        }
        if (credentials) {
            login.password = credentials->get(CouchSyncLogin::passwordAccount).value_or("");
        }
        return login;
    } catch (const std::exception& error) {
        AppLogger(AppLogCategory::cloudAccount).error("cloud_sync_login_unreadable", error);
        return std::nullopt;
    }
}

} // namespace

CloudSyncWiring::CloudSyncWiring(const CoreWiring& core)
    : m_background(core.background())
{
    const auto database = core.database();
    const auto credentials = core.stores().credentials;
    m_provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
        .login = [database, credentials] { return storedLogin(*database, credentials); },
        .transport = core.httpTransport(),
        .database = database,
        .storageRoot = core.storageRoot(),
    });
    CollectionSyncCoordinator::Options options;
    options.database = database;
    options.provider = m_provider;
    options.imageRoot = core.storageRoot();
    if (const auto paths = core.networkPaths()) {
        options.pathMonitors = [paths] { return paths->makeMonitor(); };
    }
    m_coordinator = std::make_shared<CollectionSyncCoordinator>(std::move(options));
}

CloudSyncWiring::~CloudSyncWiring() = default;

QCoro::Task<void> CloudSyncWiring::syncIfNeeded()
{
    auto ticket = m_background->admit();
    if (!ticket) {
        co_return;
    }
    // The job holds what it touches and its ticket, so the container waits for it before anything goes.
    QFuture<void> pass = QtConcurrent::run(
        [coordinator = m_coordinator, held = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))] {
            coordinator->syncIfNeeded();
        });
    co_await pass;
}

void CloudSyncWiring::cancelPasses()
{
    m_coordinator->cancel();
}

} // namespace tessavane
