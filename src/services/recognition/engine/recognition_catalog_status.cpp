/*
 * Supplies the catalog counts and the two matching switches that an enrichment needs, by
 * forwarding to a catalog store and a settings store that it shares or makes over a database.
 */
#include "services/recognition/engine/recognition_catalog_status.h"

#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"

namespace tessavane {

StoreRecognitionCatalogStatus::StoreRecognitionCatalogStatus(std::shared_ptr<CatalogStore> catalog,
                                                             std::shared_ptr<SettingsStore> settings)
    : m_catalog(std::move(catalog))
    , m_settings(std::move(settings))
{
}

StoreRecognitionCatalogStatus::StoreRecognitionCatalogStatus(SQLiteDatabase& database)
    : StoreRecognitionCatalogStatus(std::make_shared<CatalogStore>(database), std::make_shared<SettingsStore>(database))
{
}

CatalogCounts StoreRecognitionCatalogStatus::catalogCounts()
{
    return m_catalog->catalogCounts();
}

RecognitionSwitches StoreRecognitionCatalogStatus::recognitionSwitches()
{
    // Both switches come from one load, so they belong to the same settings, and each call loads
    // anew.
    const auto settings = m_settings->loadSettings();
    return {.useVisualCardMatching = settings.useVisualCardMatching,
            .useOCRMetadataMatching = settings.useOCRMetadataMatching};
}

} // namespace tessavane
