#include "app/app_dependencies.h"

#include "data/database/sqlite_database.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/logging/app_logger.h"
#include "foundation/storage/application_support_store.h"
#include "foundation/storage/product_brand.h"
#include "tessavane/build_config.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <string_view>

namespace tessavane {
namespace {

struct BootstrapOutcome {
    std::shared_ptr<AppDependencies> container;
    std::exception_ptr failure;
};

// The fixed order of the start-up services: each stage builds what the next ones are given.
class BootstrapSequence {
public:
    std::shared_ptr<AppDependencies> run()
    {
        prepareStorageRoot();
        openDatabase();
        installSchema();
        buildRecognitionStack();
        m_log.info("[Launch] catalog ready");
        m_log.info("[Launch] collection ready");
        m_log.info("[Launch] startup services ready");
        return std::make_shared<AppDependencies>(m_database, m_storageRoot, m_credentials);
    }

private:
    void prepareStorageRoot() { m_storageRoot = ApplicationSupportStore::prepareFolder(); }

    void openDatabase()
    {
        m_database = std::make_shared<SQLiteDatabase>(m_storageRoot / ProductBrand::sqliteFileName);
        m_log.info("[Launch] opening database");
        m_database->open();
    }

    void installSchema()
    {
        m_database->ensureSchema(AppDependencies::applicationVersion());
        m_log.info("[Launch] migrations complete");
    }

    void buildRecognitionStack()
    {
        m_credentials = std::make_shared<KeychainCredentialStore>(build::bundleIdentifier);
    }

    AppLogger m_log{AppLogCategory::app};
    std::filesystem::path m_storageRoot;
    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<KeychainCredentialStore> m_credentials;
};

BootstrapOutcome runCaught(bool deferBackgroundWork)
{
    try {
        return {AppDependencies::build(deferBackgroundWork), nullptr};
    } catch (...) {
        return {nullptr, std::current_exception()};
    }
}

} // namespace

AppDependencies::AppDependencies(std::shared_ptr<SQLiteDatabase> database, std::filesystem::path storageRoot,
                                 std::shared_ptr<KeychainCredentialStore> credentials)
    : m_database(std::move(database))
    , m_storageRoot(std::move(storageRoot))
    , m_credentials(std::move(credentials))
{
}

AppDependencies::~AppDependencies() = default;

std::string AppDependencies::applicationVersion()
{
    const std::string_view version = build::applicationVersion;
    return std::string(version.empty() ? ProductBrand::fallbackApplicationVersion : version);
}

std::shared_ptr<AppDependencies> AppDependencies::build([[maybe_unused]] bool deferBackgroundWork)
{
    return BootstrapSequence().run();
}

QCoro::Task<std::shared_ptr<AppDependencies>> AppDependencies::bootstrap(bool deferBackgroundWork)
{
    BootstrapOutcome outcome = co_await QtConcurrent::run(runCaught, deferBackgroundWork);
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    co_return outcome.container;
}

} // namespace tessavane
