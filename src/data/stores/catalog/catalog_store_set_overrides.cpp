/*
 * Stores the user-independent override row of a set: reads it, writes it whole and deletes it.
 * Texts pass through one helper on the way in, so that blank input ends up as NULL, and dates are
 * converted between their text form and time values in both directions. The table holds at most
 * one row for each set id, which the save relies on for its conflict clause.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/set_override_record.h"

#include <chrono>

namespace tessavane {
namespace {

// Blank texts are stored as NULL, so the catalog's own value shows again.
std::optional<std::string> storedText(const std::optional<std::string>& text)
{
    // "  Base " is stored as "Base", while "   " trims to nothing and gives no value, just like a
    // missing text.
    if (!text) {
        return std::nullopt;
    }
    auto trimmedText = Text::trimmed(*text);
    return trimmedText.empty() ? std::nullopt : std::optional(std::move(trimmedText));
}

// Reads by position, so the column list in setOverride must keep this order.
SetOverrideRecord setOverrideRecord(const SQLiteStatement& row)
{
    SetOverrideRecord record;
    record.setID = SetID(row.string(0));
    record.name = row.text(1);
    record.printedName = row.text(2);
    if (const auto seriesID = row.text(3)) {
        record.seriesID = SeriesID(*seriesID);
    }
    record.releaseDate = ISO8601::date(row.text(4));
    record.officialCardCount = row.optionalInt64(5);
    record.localLogoRelativePath = row.text(6);
    // A missing or unreadable time becomes the current one, because the field needs a value.
    record.updatedAt = ISO8601::date(row.text(7)).value_or(std::chrono::system_clock::now());
    return record;
}

} // namespace

std::optional<SetOverrideRecord> CatalogStore::setOverride(const SetID& id)
{
    return m_db.queryOne(
        "SELECT set_id, name, printed_name, series_id, release_date, official_card_count, local_logo_relative_path, "
        "updated_at FROM set_overrides WHERE set_id = ?",
        [&](SQLiteStatement& statement) { bindAll(statement, id.rawValue()); }, setOverrideRecord);
}

void CatalogStore::saveSetOverride(const SetOverrideRecord& record)
{
    // Replaces every column, not just those that are set: a field left empty in the record clears
    // the stored value. To change one field, load the record, edit it and save it whole.
    m_db.run(R"SQL(
INSERT INTO set_overrides (set_id, name, printed_name, series_id, release_date, official_card_count,
                           local_logo_relative_path, updated_at)
VALUES (?, ?, ?, ?, ?, ?, ?, ?)
ON CONFLICT(set_id) DO UPDATE SET
    name = excluded.name,
    printed_name = excluded.printed_name,
    series_id = excluded.series_id,
    release_date = excluded.release_date,
    official_card_count = excluded.official_card_count,
    local_logo_relative_path = excluded.local_logo_relative_path,
    updated_at = excluded.updated_at;)SQL",
             [&](SQLiteStatement& statement) {
                 bindAll(statement, record.setID.rawValue(), storedText(record.name), storedText(record.printedName),
                         record.seriesID ? std::optional(record.seriesID->rawValue()) : std::nullopt,
                         ISO8601::calendarString(record.releaseDate), record.officialCardCount,
                         storedText(record.localLogoRelativePath), ISO8601::string(record.updatedAt));
             });
}

// Deleting an override that does not exist changes nothing.
void CatalogStore::deleteSetOverride(const SetID& id)
{
    m_db.run("DELETE FROM set_overrides WHERE set_id = ?;",
             [&](SQLiteStatement& statement) { bindAll(statement, id.rawValue()); });
}

} // namespace tessavane
