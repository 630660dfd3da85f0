#pragma once

#include <cstdint>
#include <string>

namespace tessavane {

// One row of "PRAGMA foreign_key_check;".
struct CatalogForeignKeyViolation {
    std::string table;
    std::int64_t rowid = 0;
    std::string parent;
    std::int64_t fkid = 0;

    friend bool operator==(const CatalogForeignKeyViolation&, const CatalogForeignKeyViolation&) = default;
};

} // namespace tessavane
