/*
 * Answers each question anew, with no cached result: card count, installed identity and integrity
 * come from the main database, while the current slot's identity is read from the catalog file
 * itself. The two identities can therefore differ, for instance when the file was swapped but its
 * projection did not succeed.
 */
#include "services/catalog_distribution/catalog_release_database.h"

#include "data/catalog_distribution/installed_catalog_identity_reader.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_identity_store.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"

namespace tessavane {

namespace {

class SQLiteCatalogReleaseDatabase final : public CatalogReleaseDatabase {
public:
    // `database` must not be null, since the card count, identity and integrity reads dereference
    // it without a test.
    SQLiteCatalogReleaseDatabase(std::shared_ptr<SQLiteDatabase> database, std::filesystem::path storageRoot)
        : m_database(std::move(database))
        , m_storageRoot(std::move(storageRoot))
    {
    }

    std::int64_t officialCardCount() override { return CatalogStore(*m_database).officialCatalogCounts().cards; }

    InstalledCatalogIdentity installedCatalogIdentity() override
    {
        return CatalogIdentityStore(*m_database).installedCatalogIdentity();
    }

    std::optional<InstalledCatalogIdentity> currentCatalogFileIdentity() override
    {
        return InstalledCatalogIdentityReader::readIfPresent(CatalogDistributionPaths::currentCatalog(m_storageRoot));
    }

    // The check reads the whole file: on a reader of its own it leaves the main connection free meanwhile.
    std::string integrityCheck() override
    {
        if (const auto reader = m_database->openCommittedReader()) {
            return reader->integrityCheck();
        }
        // Without a committed reader the check still runs, but on the main connection, which is
        // then occupied for the whole scan.
        return m_database->integrityCheck();
    }

private:
    std::shared_ptr<SQLiteDatabase> m_database;
    std::filesystem::path m_storageRoot;
};

} // namespace

std::shared_ptr<CatalogReleaseDatabase> CatalogReleaseDatabase::live(std::shared_ptr<SQLiteDatabase> database,
                                                                     std::filesystem::path storageRoot)
{
    return std::make_shared<SQLiteCatalogReleaseDatabase>(std::move(database), std::move(storageRoot));
}

} // namespace tessavane
