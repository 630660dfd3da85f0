#pragma once

#include "data/repositories/catalog_repositories.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The application settings and what the settings page tells of the database.
class SQLiteSettingsRepository final : public SettingsRepository {
public:
    explicit SQLiteSettingsRepository(std::shared_ptr<SQLiteDatabase> database);

    AppSettings load() override;
    void save(const AppSettings& settings) override;
    DatabaseInformation databaseInformation() override;
    std::optional<Timestamp> lastUpdate(SyncKind kind) override;

private:
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane
