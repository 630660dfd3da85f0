#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/taxonomy_repository.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/settings/app_settings.h"
#include "models/taxonomy/taxonomy_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class SettingsStore final : public TaxonomyRepository {
public:
    explicit SettingsStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Settings (settings_store_settings.cpp) ----
    std::optional<std::string> setting(std::string_view key);
    // The one setting writes of personal data ask for, read alone ("1" is on, as the settings record reads it).
    bool cloudSyncEnabled();
    void setSetting(std::string_view key, std::string_view value);
    void deleteSetting(std::string_view key);
    // Missing or unreadable keys keep their defaults; both diagnostics switches are always off after a load.
    AppSettings loadSettings();
    // Writes every key in one transaction, so a failure leaves the stored settings as they were.
    void saveSettings(const AppSettings& settings);

    // ---- Metadata and taxonomy (settings_store_metadata.cpp) ----
    std::optional<std::string> metadata(std::string_view key);
    void setMetadata(std::string_view key, std::string_view value);
    std::vector<Rarity> taxonomyRarities();
    std::vector<Condition> taxonomyConditions();
    std::vector<GradingCompany> taxonomyGradingCompanies();
    std::vector<Marketplace> taxonomyMarketplaces();
    std::vector<TCGType> taxonomyTCGTypes();
    std::vector<Artist> taxonomyArtists();
    std::vector<RegulationMark> taxonomyRegulationMarks();
    std::vector<TCGType> tcgTypes() override { return taxonomyTCGTypes(); }
    std::vector<Artist> artists() override { return taxonomyArtists(); }
    std::vector<RegulationMark> regulationMarks() override { return taxonomyRegulationMarks(); }
    std::vector<Rarity> rarities() override { return taxonomyRarities(); }
    std::vector<Condition> conditions() override { return taxonomyConditions(); }
    std::vector<GradingCompany> gradingCompanies() override { return taxonomyGradingCompanies(); }
    std::vector<Marketplace> marketplaces() override { return taxonomyMarketplaces(); }

private:
    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
