/*
 * Reports collection rows holding more copies than a kept threshold, as totals or as full records.
 * Both queries use the same clamped threshold, so they select the same rows.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/collection/collection_store.h"

#include <algorithm>

namespace tessavane {

namespace {

// At least one copy always counts as kept: a threshold of 0 or -2 becomes 1.
std::int64_t duplicateKeptCopies(std::int64_t threshold)
{
    return std::max(threshold, std::int64_t{1});
}

} // namespace

// With a threshold of 2, quantities 5, 3 and 2 give two rows and 3 + 1 = 4 extras. SUM over no
// rows is NULL, hence the COALESCE to 0.
DuplicateSummary CollectionStore::duplicateSummary(std::int64_t threshold)
{
    return m_db
        .queryOne("SELECT COUNT(*), COALESCE(SUM(quantity - ?1), 0) FROM collection_items WHERE quantity > ?1;",
                  bindValues(duplicateKeptCopies(threshold)),
                  [](SQLiteStatement& row) {
                      return DuplicateSummary{row.optionalInt64(0).value_or(0), row.optionalInt64(1).value_or(0)};
                  })
        .value_or(DuplicateSummary{});
}

std::vector<DuplicateRecord> CollectionStore::duplicateRecords(std::int64_t threshold)
{
    const auto kept = duplicateKeptCopies(threshold);
    // The final sort on id fixes the order of rows with equal quantity and name.
    return m_db.query(SQL::collectionRecordSelect() +
                          "\nWHERE ci.quantity > ?1\nORDER BY ci.quantity DESC, c.name COLLATE NOCASE, c.name, ci.id;",
                      bindValues(kept), byColumnName([kept](const SQLiteRowReader& row) {
                          auto record = mapCollectionRecord(row);
                          // Computed before the record is moved into the result.
                          const auto extra = record.item.quantity - kept;
                          return DuplicateRecord{std::move(record), extra};
                      }));
}

} // namespace tessavane
