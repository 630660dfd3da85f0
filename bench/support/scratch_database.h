#pragma once

#include "data/database/sqlite_database.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace tessavane::bench {

// A schema-installed database in its own temporary folder, removed with it.
class ScratchDatabase {
public:
    explicit ScratchDatabase(std::string_view name);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    std::shared_ptr<SQLiteDatabase> database;
    // Holds the database file; other files a benchmark needs may go beside it.
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

} // namespace tessavane::bench
