#pragma once

#include "data/database/sqlite_database.h"
#include "models/portability/import_preview.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessavane {

// A preview's rows in a scratch database of their own, removed with the store: a file's rows are written as they are
// matched and read back a page at a time, so however long the file, only a page is in memory. Reads and writes are
// serialised by the connection.
class ImportPreviewRowStore final : public ImportPreviewRows {
public:
    ImportPreviewRowStore();

    // Runs `body` as one write of the rows it appends.
    template <typename Body> void appending(Body&& body) { m_db.transaction(std::forward<Body>(body)); }
    // The row at the next position.
    void append(const ImportPreviewRow& row);
    std::int64_t count() const { return m_count; }

    std::vector<ImportPreviewRow> page(std::int64_t first, std::size_t count) const override;
    std::vector<ImportPreviewRow> reviewRows(std::size_t count) const override;
    std::vector<ImportPreviewRow> remarkedRows(std::size_t count) const override;

private:
    mutable SQLiteDatabase m_db;
    std::int64_t m_count = 0;
};

} // namespace tessavane
