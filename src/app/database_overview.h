#pragma once

#include <cstdint>
#include <filesystem>

namespace tessavane {

class SQLiteDatabase;

// What the launch has set up, shown until the desktop workspace takes over the main window.
struct DatabaseOverview {
    std::filesystem::path filePath;
    std::int64_t schemaVersion = 0;
    std::int64_t cardCount = 0;
    std::int64_t collectionItemCount = 0;

    // Reads the database; throws what the database throws.
    static DatabaseOverview read(SQLiteDatabase& database);
};

} // namespace tessavane
