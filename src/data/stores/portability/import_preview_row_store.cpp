/*
 * Keeps preview rows in a scratch SQLite table and reads them back in the order they were
 * appended, by page or filtered. Appending turns a row into columns, with its lists as JSON text,
 * and gives it the next position; the readers select the same columns and rebuild rows through
 * rowOf. Whether a row needs review is settled when it is written, so that filter works on a
 * stored column.
 */
#include "data/stores/portability/import_preview_row_store.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// The scratch file's page cache, in KiB: the rows are written once in order and read once or twice a page at a time.
constexpr std::int64_t rowCacheKiB = 1024;

// rowOf reads these by index, from 0 for id to 6 for remarks, so a change of order has to be made
// in both places.
constexpr std::string_view rowColumns = "id, match_kind, card_id, candidate_ids, payload, reason, remarks";

std::string candidatesText(const std::vector<CardID>& candidates)
{
    auto list = nlohmann::json::array();
    for (const auto& candidate : candidates) {
        list.push_back(candidate.rawValue());
    }
    return list.dump();
}

// An empty list becomes NULL rather than "[]", as remarkedRows and its index pick rows by remarks
// IS NOT NULL.
std::optional<std::string> remarksText(const std::vector<std::string>& remarks)
{
    return remarks.empty() ? std::nullopt : std::optional(nlohmann::json(remarks).dump());
}

std::vector<CardID> candidatesOf(const std::string& text)
{
    std::vector<CardID> candidates;
    for (const auto& candidate : nlohmann::json::parse(text)) {
        candidates.emplace_back(candidate.get<std::string>());
    }
    return candidates;
}

ImportPreviewRow rowOf(SQLiteStatement& statement)
{
    ImportPreviewRow row;
    row.id = statement.string(0);
    row.matchKind = static_cast<ImportMatchKind>(statement.int64(1));
    if (auto card = statement.text(2)) {
        row.cardID = CardID(std::move(*card));
    }
    row.candidateIDs = candidatesOf(statement.string(3));
    row.payloadJSON = statement.string(4);
    row.reason = statement.text(5);
    if (const auto remarks = statement.text(6)) {
        row.remarks = nlohmann::json::parse(*remarks).get<std::vector<std::string>>();
    }
    return row;
}

} // namespace

// Both indexes are partial and ordered by position, so the first rows of either filter can come
// without a full scan or a sort; SQLite can use them because the queries repeat the index's
// condition literally.
ImportPreviewRowStore::ImportPreviewRowStore()
    : m_db(std::filesystem::path())
{
    m_db.openScratch(rowCacheKiB);
    m_db.execute("CREATE TABLE preview_rows (position INTEGER PRIMARY KEY, id TEXT NOT NULL, match_kind INTEGER NOT "
                 "NULL, card_id TEXT, candidate_ids TEXT NOT NULL, payload TEXT NOT NULL, reason TEXT, review INTEGER "
                 "NOT NULL, remarks TEXT);"
                 "CREATE INDEX preview_rows_review ON preview_rows (position) WHERE review = 1;"
                 "CREATE INDEX preview_rows_remarked ON preview_rows (position) WHERE remarks IS NOT NULL;");
}

void ImportPreviewRowStore::append(const ImportPreviewRow& row)
{
    m_db.run("INSERT INTO preview_rows (position, id, match_kind, card_id, candidate_ids, payload, reason, review, "
             "remarks) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& statement) {
                 statement.bind(m_count, 1);
                 statement.bind(row.id, 2);
                 statement.bind(static_cast<std::int64_t>(row.matchKind), 3);
                 statement.bind(row.cardID ? std::optional(row.cardID->rawValue()) : std::nullopt, 4);
                 statement.bind(candidatesText(row.candidateIDs), 5);
                 statement.bind(row.payloadJSON, 6);
                 statement.bind(row.reason, 7);
                 statement.bind(leavesForReview(row.matchKind), 8);
                 statement.bind(remarksText(row.remarks), 9);
             });
    // Counted after the insert, so one that throws leaves the position free for the next row.
    // Positions start at 0.
    ++m_count;
}

// Starts from a position instead of an OFFSET, so late pages need no walk over the earlier rows:
// first 100 and count 50 give positions 100 to 149. Past the end the page is empty.
std::vector<ImportPreviewRow> ImportPreviewRowStore::page(std::int64_t first, std::size_t count) const
{
    return m_db.query(
        "SELECT " + std::string(rowColumns) + " FROM preview_rows WHERE position >= ? ORDER BY position LIMIT ?;",
        [&](SQLiteStatement& statement) {
            statement.bind(first, 1);
            statement.bind(static_cast<std::int64_t>(count), 2);
        },
        rowOf);
}

std::vector<ImportPreviewRow> ImportPreviewRowStore::reviewRows(std::size_t count) const
{
    return m_db.query(
        "SELECT " + std::string(rowColumns) + " FROM preview_rows WHERE review = 1 ORDER BY position LIMIT ?;",
        [&](SQLiteStatement& statement) { statement.bind(static_cast<std::int64_t>(count), 1); }, rowOf);
}

std::vector<ImportPreviewRow> ImportPreviewRowStore::remarkedRows(std::size_t count) const
{
    return m_db.query(
        "SELECT " + std::string(rowColumns) + " FROM preview_rows WHERE remarks IS NOT NULL ORDER BY position LIMIT ?;",
        [&](SQLiteStatement& statement) { statement.bind(static_cast<std::int64_t>(count), 1); }, rowOf);
}

} // namespace tessavane
