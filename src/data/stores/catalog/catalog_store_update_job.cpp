#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_transfer/catalog_update_persistent_job.h"

#include <nlohmann/json.hpp>

namespace tessavane {

std::optional<CatalogUpdatePersistentJob> CatalogStore::loadCatalogUpdateJob()
{
    const auto stored = SettingsStore(m_db).metadata(CatalogUpdatePersistentJob::metadataKey);
    if (!stored) {
        return std::nullopt;
    }
    // A job that no longer decodes counts as none, so it can never block the launch; the next save replaces it.
    try {
        return JSONCoding::parse(*stored).get<CatalogUpdatePersistentJob>();
    } catch (const std::exception& error) {
        m_log.error("Stored catalog update job could not be read", error);
        return std::nullopt;
    }
}

void CatalogStore::saveCatalogUpdateJob(const CatalogUpdatePersistentJob& job)
{
    const nlohmann::json encoded = job;
    std::string text;
    try {
        text = JSONCoding::encodeToString(encoded);
    } catch (const AppError& error) {
        // Texts that are not UTF-8 cannot be written as JSON; the job is then left as it was stored.
        m_log.error("Catalog update job not saved", error);
        return;
    }
    SettingsStore(m_db).setMetadata(CatalogUpdatePersistentJob::metadataKey, text);
}

void CatalogStore::failStaleCatalogSyncRuns()
{
    const auto lock = m_db.exclusiveAccess();
    m_db.run(R"SQL(
UPDATE sync_history SET
    status = 'failed',
    finished_at = COALESCE(finished_at, ?),
    error_summary = COALESCE(error_summary, 'Recovered from interrupted bootstrap')
WHERE kind = 'catalog' AND status = 'running';)SQL",
             [&](SQLiteStatement& statement) { bindAll(statement, ISO8601::nowString()); });
    const auto job = loadCatalogUpdateJob();
    if (job && job->state == SyncStatus::running) {
        saveCatalogUpdateJob(job->resolvingStaleLaunchState());
    }
}

} // namespace tessavane
