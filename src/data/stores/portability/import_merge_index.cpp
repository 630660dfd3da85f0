#include "data/stores/portability/import_merge_index.h"

namespace tessavane {
namespace {

// The scratch file's page cache, in KiB: a key is looked up once per row, mostly near the last ones added.
constexpr std::int64_t indexCacheKiB = 2048;

} // namespace

ImportMergeIndex::ImportMergeIndex()
    : m_db(std::filesystem::path())
{
    m_db.openScratch(indexCacheKiB);
    m_db.execute("CREATE TABLE merge_copies (merge_key TEXT PRIMARY KEY, copy_id TEXT NOT NULL, quantity INTEGER NOT "
                 "NULL) WITHOUT ROWID;");
}

std::optional<ImportMergeIndex::Entry> ImportMergeIndex::find(const std::string& key) const
{
    return m_db.queryOne(
        "SELECT copy_id, quantity FROM merge_copies WHERE merge_key = ?;",
        [&](SQLiteStatement& statement) { statement.bind(key, 1); },
        [](SQLiteStatement& row) {
            return Entry{row.string(0), row.int64(1)};
        });
}

void ImportMergeIndex::add(const std::string& key, const std::string& copyID, std::int64_t quantity)
{
    m_db.run("INSERT OR IGNORE INTO merge_copies (merge_key, copy_id, quantity) VALUES (?, ?, ?);",
             [&](SQLiteStatement& statement) {
                 statement.bind(key, 1);
                 statement.bind(copyID, 2);
                 statement.bind(quantity, 3);
             });
}

void ImportMergeIndex::setQuantity(const std::string& key, std::int64_t quantity)
{
    m_db.run("UPDATE merge_copies SET quantity = ? WHERE merge_key = ?;", [&](SQLiteStatement& statement) {
        statement.bind(quantity, 1);
        statement.bind(key, 2);
    });
}

} // namespace tessavane
