#pragma once

#include "data/database/sqlite_row_values.h"
#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What removing an owned copy took away, kept so that the removal can be undone: the copy's rows and the rows that
// went with them (its photo's among them), the ids of the rows that named the copy and lost that link, and its photo
// file.
struct RemovedCollectionItem {
    // One deleted row and the table it came from, in the order they are written back.
    struct TableRow {
        std::string table;
        SQLiteRowValues row;

        friend bool operator==(const TableRow&, const TableRow&) = default;
    };

    CollectionItemID id;
    CardID cardID;
    std::int64_t quantity = 1;
    std::vector<TableRow> rows;
    std::vector<std::string> scanIDs;
    std::vector<std::string> deckCardIDs;
    // Unresolved sync conflicts that the removal closed.
    std::vector<std::string> conflictIDs;
    // The photo file the removal left, relative to the storage root (CollectionStore::deleteCollectionItem), for its
    // caller to delete once nothing names it.
    std::optional<std::string> photoPath;
    // The photo file's bytes; filled by whoever deletes the file.
    std::optional<std::vector<std::uint8_t>> photo;

    friend bool operator==(const RemovedCollectionItem&, const RemovedCollectionItem&) = default;
};

} // namespace tessavane
