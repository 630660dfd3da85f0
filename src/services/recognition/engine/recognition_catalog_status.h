#pragma once

#include "models/catalog/catalog_counts.h"

#include <memory>

namespace tessavane {

class CatalogStore;
class SettingsStore;
class SQLiteDatabase;

// The user's two recognition switches as one enrichment reads them.
struct RecognitionSwitches {
    bool useVisualCardMatching = true;
    bool useOCRMetadataMatching = true;

    friend bool operator==(const RecognitionSwitches&, const RecognitionSwitches&) = default;
};

// What an enrichment reads before it searches: how big the local catalog is and which matching the user allows.
// Both throw the database error.
class RecognitionCatalogStatus {
public:
    virtual ~RecognitionCatalogStatus() = default;

    virtual CatalogCounts catalogCounts() = 0;
    virtual RecognitionSwitches recognitionSwitches() = 0;
};

// Answers from the catalog store's counts and the settings store's settings.
class StoreRecognitionCatalogStatus final : public RecognitionCatalogStatus {
public:
    StoreRecognitionCatalogStatus(std::shared_ptr<CatalogStore> catalog, std::shared_ptr<SettingsStore> settings);
    // Stores of its own over the database.
    explicit StoreRecognitionCatalogStatus(SQLiteDatabase& database);

    CatalogCounts catalogCounts() override;
    RecognitionSwitches recognitionSwitches() override;

private:
    std::shared_ptr<CatalogStore> m_catalog;
    std::shared_ptr<SettingsStore> m_settings;
};

} // namespace tessavane
