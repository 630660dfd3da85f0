/*
 * Joins the embedded baseline scripts into the one SQL text that sets up a database, with the zone
 * identifier filled in. The text is built on first use from the ordered name list and then shared
 * by later callers. A script that is not embedded, or a placeholder count other than one, stops
 * the build with a database error.
 */
#include "data/database/baseline_schema.h"

#include "foundation/errors/app_error.h"

namespace tessavane::embedded {
std::optional<std::string_view> dataResource(std::string_view name);
} // namespace tessavane::embedded

namespace tessavane::BaselineSchema {
namespace {

// The record zone of the cloud sync; the only value the installer places into the baseline.
constexpr std::string_view cloudZoneIdentifier = "TessavaneCollection";

// The order here is the order in which the SQL runs.
constexpr std::array<std::string_view, 12> names{
    "sql/baseline/01_catalog_tables.sql",
    "sql/baseline/02_core_tables.sql",
    "sql/baseline/03_seed_rows.sql",
    "sql/baseline/04_collection.sql",
    "sql/baseline/05_recognition.sql",
    "sql/baseline/06_pricing.sql",
    "sql/baseline/07_wishlists_and_activity.sql",
    "sql/baseline/08_sync.sql",
    "sql/baseline/09_audits_and_condition.sql",
    "sql/baseline/10_artwork_and_price_build.sql",
    "sql/baseline/11_evolution.sql",
    "sql/baseline/12_decks.sql",
};

// Doubles each single quote, as SQL text needs: it's becomes 'it''s'.
std::string quotedSQLText(std::string_view text)
{
    std::string quoted = "'";
    for (const char character : text) {
        quoted += character;
        if (character == '\'') {
            quoted += '\'';
        }
    }
    return quoted + "'";
}

} // namespace

const std::array<std::string_view, 12>& scriptNames()
{
    return names;
}

std::string_view scriptText(std::string_view name)
{
    const auto text = embedded::dataResource(name);
    if (!text) {
        throw AppError::database("missing-sql-resource-" + std::string(name));
    }
    return *text;
}

const std::string& installScript()
{
    // Built once, even with several threads asking. If building throws, the next call tries again.
    static const std::string script = [] {
        std::string joined;
        for (const auto name : names) {
            if (!joined.empty()) {
                // Keeps a script's last line, such as a comment without a line end, from running
                // into the next script.
                joined += '\n';
            }
            joined += scriptText(name);
        }
        const auto at = joined.find(zoneIdentifierPlaceholder);
        if (at == std::string::npos ||
            joined.find(zoneIdentifierPlaceholder, at + zoneIdentifierPlaceholder.size()) != std::string::npos) {
            throw AppError::database("baseline-zone-identifier-placeholder");
        }
        // The placeholder includes its surrounding quotes, so the quoted value replaces them too.
        joined.replace(at, zoneIdentifierPlaceholder.size(), quotedSQLText(cloudZoneIdentifier));
        return joined;
    }();
    return script;
}

} // namespace tessavane::BaselineSchema
