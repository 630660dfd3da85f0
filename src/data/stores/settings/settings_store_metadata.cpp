/*
 * Reads the lookup lists of the taxonomy and keeps single texts by key in database_metadata. Each
 * list method runs one fixed query without parameters and builds its records row by row, in the
 * order the SQL gives. Most mappers take columns by their position in the SELECT, while the wide
 * marketplaces table is read by name. Nothing is cached here, so every call goes to the database,
 * and an empty table gives an empty list.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/settings/settings_store.h"

namespace tessavane {
namespace {

// NULL and zero are false.
bool storedFlag(const SQLiteRowReader& row, std::string_view column)
{
    return row.optionalInt64(column).value_or(0) != 0;
}

} // namespace

// Gives none when the key has no row, which lets a caller tell a missing entry from a stored empty
// text.
std::optional<std::string> SettingsStore::metadata(std::string_view key)
{
    return m_db.queryOne(
        "SELECT value FROM database_metadata WHERE key = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, key); },
        [](SQLiteStatement& row) { return row.string(0); });
}

std::vector<Rarity> SettingsStore::taxonomyRarities()
{
    return m_db.query(
        "SELECT id, provider, provider_rarity_id, name, code, sort_order FROM rarities ORDER BY sort_order, "
        "name;",
        {}, [](SQLiteStatement& row) {
            // The numbers are positions in the SELECT above, and the braces fill the fields of
            // Rarity in order. Inserting a column in the middle shifts the ones after it, so query
            // and indexes have to change together.
            return Rarity{RarityID(row.string(0)), row.text(1), row.text(2), row.string(3), row.text(4), row.int64(5)};
        });
}

// The id as last sort key fixes the order of types that share both sort_order and name, so
// repeated reads list them alike.
std::vector<TCGType> SettingsStore::taxonomyTCGTypes()
{
    return m_db.query(
        "SELECT id, provider, provider_type_id, name, code, sort_order FROM tcg_types ORDER BY sort_order, name, id;",
        {}, [](SQLiteStatement& row) {
            return TCGType{
                TCGTypeID(row.string(0)), row.text(1), row.text(2), row.string(3), row.text(4), row.int64(5)};
        });
}

// Artists have no sort_order column in this query; the name decides, and the id settles the order
// of namesakes.
std::vector<Artist> SettingsStore::taxonomyArtists()
{
    return m_db.query("SELECT id, provider, provider_artist_id, name FROM artists ORDER BY name, id;", {},
                      [](SQLiteStatement& row) {
                          return Artist{ArtistID(row.string(0)), row.text(1), row.text(2), row.string(3)};
                      });
}

std::vector<RegulationMark> SettingsStore::taxonomyRegulationMarks()
{
    return m_db.query(
        "SELECT id, code, name, notes FROM regulation_marks ORDER BY code;", {}, [](SQLiteStatement& row) {
            // The code is read as a required text, while name and notes go through text(), as the
            // provider columns do in the other lists.
            return RegulationMark{RegulationMarkID(row.string(0)), row.string(1), row.text(2), row.text(3)};
        });
}

// Sorted by sort_order alone, so the stored numbers decide the sequence and the name plays no part
// in it.
std::vector<Condition> SettingsStore::taxonomyConditions()
{
    return m_db.query("SELECT id, code, name, sort_order FROM conditions ORDER BY sort_order;", {},
                      [](SQLiteStatement& row) {
                          return Condition{ConditionID(row.string(0)), row.string(1), row.string(2), row.int64(3)};
                      });
}

std::vector<GradingCompany> SettingsStore::taxonomyGradingCompanies()
{
    return m_db.query("SELECT id, code, name FROM grading_companies ORDER BY name;", {}, [](SQLiteStatement& row) {
        return GradingCompany{GradingCompanyID(row.string(0)), row.string(1), row.string(2)};
    });
}

std::vector<Marketplace> SettingsStore::taxonomyMarketplaces()
{
    return m_db.query(
        "SELECT id, code, name, base_url, search_url_template, region, default_currency, supports_pricing, "
        "supports_listings, supports_exact_mapping, enabled, provider_metadata FROM marketplaces ORDER BY "
        "name;",
        {}, byColumnName([](const SQLiteRowReader& row) {
            // With twelve columns, reading by name keeps the mapper independent of the SELECT
            // order. A column renamed in the query must be renamed here as well.
            Marketplace marketplace;
            marketplace.id = MarketplaceID(row.string("id"));
            marketplace.code = row.string("code");
            marketplace.name = row.string("name");
            marketplace.baseURL = row.url("base_url");
            marketplace.searchURLTemplate = row.text("search_url_template");
            marketplace.region = row.text("region");
            marketplace.defaultCurrency = row.text("default_currency");
            // The three support flags need a nonzero number to be on, so a marketplace with NULL
            // there claims no such support; enabled below has the opposite default.
            marketplace.supportsPricing = storedFlag(row, "supports_pricing");
            marketplace.supportsListings = storedFlag(row, "supports_listings");
            marketplace.supportsExactMapping = storedFlag(row, "supports_exact_mapping");
            // A marketplace is enabled unless the column says otherwise.
            marketplace.isEnabled = row.optionalInt64("enabled").value_or(1) != 0;
            marketplace.providerMetadata = row.text("provider_metadata");
            return marketplace;
        }));
}

// When the key is taken, SQLite's REPLACE removes the old row and inserts a new one instead of
// updating it. A further column in this table would thus lose its value on a rewrite unless it is
// listed here.
void SettingsStore::setMetadata(std::string_view key, std::string_view value)
{
    m_db.run("INSERT OR REPLACE INTO database_metadata (key, value) VALUES (?, ?);",
             [&](SQLiteStatement& statement) { bindAll(statement, key, value); });
}

} // namespace tessavane
