/*
 * Reads the small lookup tables that text recognition needs, the regulation marks and the sets,
 * and uses the sets to resolve energy footers. Rows of the sets table become sources, the sources
 * become a set-code index, and footer resolution works against that index. The index can be built
 * anew or taken from the copy the store keeps.
 */
#include "data/stores/recognition/recognition_catalog_store.h"

#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "models/recognition/energy_footer_resolution.h"

#include <algorithm>

namespace tessavane {

namespace {

// Columns are found by name, so the query must return each one under exactly these names. A NULL
// identifier becomes an empty text, which the caller uses to drop the row.
CatalogSetCodeSource mapCatalogSetCodeSource(const SQLiteRowReader& row)
{
    return {.setID = row.text("id").value_or(""),
            .setTitle = row.text("name").value_or(""),
            .abbreviation = row.text("abbreviation"),
            .setCode = row.text("set_code"),
            .providerSetID = row.text("provider_set_id"),
            .language = row.text("language"),
            .languageAbbreviations = {},
            .metadataJSON = row.text("metadata_json"),
            .printedTotal = row.optionalInt64("official_card_count"),
            .catalogTotal = row.optionalInt64("total_known_card_count"),
            .secretCount = row.optionalInt64("secret_card_count")};
}

} // namespace

std::vector<std::string> RecognitionCatalogStore::regulationMarkCodes()
{
    auto codes = m_db.query("SELECT code FROM regulation_marks ORDER BY code;", bindValues(),
                            byColumnName([](const SQLiteRowReader& row) { return row.text("code").value_or(""); }));
    // NULL codes were read as empty texts, so this removes both kinds.
    std::erase_if(codes, [](const std::string& code) { return code.empty(); });
    return codes;
}

// The CASE tests the text first because json_remove raises an error on malformed JSON, which would
// fail the whole query. Its result needs the alias, since the row mapping looks for
// "metadata_json".
std::vector<CatalogSetCodeSource> RecognitionCatalogStore::catalogSetCodeSources()
{
    // A set's stored metadata lists its cards too, the bulk of it: the index reads only its codes and counts, so
    // the list is left out before the text is handed over. Text that is not JSON comes as it is.
    auto sources = m_db.query("SELECT id, name, abbreviation, set_code, provider_set_id, language,\n"
                              "       CASE WHEN json_valid(metadata_json) THEN json_remove(metadata_json, '$.cards')\n"
                              "            ELSE metadata_json END AS metadata_json,\n"
                              "       official_card_count, total_known_card_count, secret_card_count\n"
                              "FROM sets;",
                              bindValues(), byColumnName(mapCatalogSetCodeSource));
    std::erase_if(sources, [](const CatalogSetCodeSource& source) { return source.setID.empty(); });
    return sources;
}

// Reads the whole sets table on each call; currentCatalogSetCodeIndex passes this method on as the
// way to make the kept value.
CatalogSetCodeIndex RecognitionCatalogStore::catalogSetCodeIndex()
{
    return CatalogSetCodeIndex(catalogSetCodeSources());
}

std::shared_ptr<const CatalogSetCodeIndex> RecognitionCatalogStore::currentCatalogSetCodeIndex()
{
    return m_keptSetCodeIndex->current(m_db, [&] { return catalogSetCodeIndex(); });
}

ExtractedCardMetadata RecognitionCatalogStore::resolveEnergyFooter(ExtractedCardMetadata metadata)
{
    // Checked before anything is read, so metadata that needs no resolution comes back unchanged
    // without the cost of building an index.
    if (!EnergyFooterResolution::needsResolution(metadata)) {
        return metadata;
    }
    return EnergyFooterResolution::resolved(std::move(metadata), catalogSetCodeIndex());
}

// Works with the index the caller already holds and reads nothing from the database itself, which
// suits resolving several scans against one index.
ExtractedCardMetadata RecognitionCatalogStore::resolveEnergyFooter(ExtractedCardMetadata metadata,
                                                                   const CatalogSetCodeIndex& index)
{
    return EnergyFooterResolution::resolved(std::move(metadata), index);
}

} // namespace tessavane
