#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace tessavane::testing {

// A small catalog database of the shape a catalog package carries, with knobs to break it one way at a time.
struct CatalogPackageFixture {
    std::int64_t userVersion = 1;
    // Metadata rows; a key mapped to nothing is left out by erasing it.
    std::map<std::string, std::string> metadata = {
        {"schema_version", "1"},
        {"schema_name", "Tessavane Catalog Schema v1"},
        {"catalog_id", "tessavane-kit"},
        {"release", "r000123"},
    };
    int cards = 3;
    // Defaults to one full-text row per card.
    int fullTextRows = -1;
    bool orphanCard = false;
    std::set<std::string> omittedTables;
    std::set<std::string> omittedIndexes;
    // Run last, for triggers, views and other additions.
    std::string extraSQL;

    // Writes the database in rollback-journal mode and returns `path`.
    std::filesystem::path write(const std::filesystem::path& path) const;
};

} // namespace tessavane::testing
