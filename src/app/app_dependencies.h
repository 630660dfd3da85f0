#pragma once

#include <QCoroTask>

#include <filesystem>
#include <memory>
#include <string>

namespace tessavane {

class KeychainCredentialStore;
class SQLiteDatabase;

// Owns every long-lived service for the life of the process; built once per successful launch by bootstrap and
// never changed afterwards.
class AppDependencies {
public:
    AppDependencies(std::shared_ptr<SQLiteDatabase> database, std::filesystem::path storageRoot,
                    std::shared_ptr<KeychainCredentialStore> credentials);
    ~AppDependencies();
    AppDependencies(const AppDependencies&) = delete;
    AppDependencies& operator=(const AppDependencies&) = delete;

    // Builds the services in their fixed order on a worker thread and resumes on the calling (main) thread.
    // Throws what preparing the storage folder, opening the database or installing the schema throws.
    static QCoro::Task<std::shared_ptr<AppDependencies>> bootstrap(bool deferBackgroundWork);
    // The same sequence, run on the calling thread.
    static std::shared_ptr<AppDependencies> build(bool deferBackgroundWork);

    // The build's version, or "1.0.0" when it carries none.
    static std::string applicationVersion();

    const std::shared_ptr<SQLiteDatabase>& database() const { return m_database; }
    const std::filesystem::path& storageRoot() const { return m_storageRoot; }
    const std::shared_ptr<KeychainCredentialStore>& credentials() const { return m_credentials; }

private:
    std::shared_ptr<SQLiteDatabase> m_database;
    std::filesystem::path m_storageRoot;
    std::shared_ptr<KeychainCredentialStore> m_credentials;
};

} // namespace tessavane
