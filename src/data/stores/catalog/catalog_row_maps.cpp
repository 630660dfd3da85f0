/*
 * Turns catalog rows into series, set and card summary records, and supplies the SELECT, FROM and
 * ORDER BY texts for such rows. A card's type code is settled in two stages: the SQL picks a code
 * from the card's types or its species, then primaryTypeCode checks it and may fall back to the
 * card's name. Both summary selects come from one builder and share one join text, so a column
 * renamed there must be renamed in mapCardSummary too. The SQL texts are built on first use and
 * returned by reference.
 */
#include "data/stores/catalog/catalog_row_maps.h"

#include "data/stores/catalog/tcg_type_sql.h"
#include "models/catalog/card_family.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/pokemon_type_classification.h"

namespace tessavane {

std::optional<std::string> primaryTypeCode(const std::optional<std::string>& storedCode,
                                           const std::optional<std::string>& supertype, const std::string& name)
{
    // A stored code that names no known classification is not passed on; it is treated like a
    // missing one.
    if (storedCode && pokemonTypeClassificationFromString(*storedCode)) {
        return storedCode;
    }
    // The name is consulted for energy cards only, so a card of another family whose name contains
    // a type word gets no type from it.
    if (CardFamilyResolver::effectiveFamily(supertype, name) == CardFamily::energy) {
        if (const auto named = EnergyTypeResolver::typeFromEnergyCardName(name)) {
            return std::string(toString(*named));
        }
    }
    return std::nullopt;
}

Series mapSeries(const SQLiteRowReader& row)
{
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new field goes at its declared place here too.
    return Series{
        .id = SeriesID(row.string("id")),
        .provider = row.string("provider"),
        .providerSeriesID = row.string("provider_series_id"),
        .name = row.string("name"),
        .abbreviation = row.text("abbreviation"),
        .logoImageID = row.optionalID<ImageID>("logo_image_id"),
        .logoRemoteURL = row.url("logo_remote_url"),
        .releaseEra = row.text("release_era"),
        .startDate = row.date("start_date"),
        .endDate = row.date("end_date"),
        .language = row.text("language"),
        .region = row.text("region"),
        .lastSynchronizedAt = row.date("last_synchronized_at"),
        .setCount = row.int64("set_count"),
        .cardCount = row.int64("card_count"),
    };
}

// Beware of provider_series_id: here it is read as an optional SeriesID, whereas mapSeries reads a
// column of the same name as the provider's plain identifier.
ExpansionSet mapSet(const SQLiteRowReader& row)
{
    return ExpansionSet{
        .id = SetID(row.string("id")),
        .provider = row.string("provider"),
        .providerSetID = row.string("provider_set_id"),
        .seriesID = SeriesID(row.string("series_id")),
        .seriesName = row.string("series_name"),
        .name = row.string("name"),
        .printedName = row.text("printed_name"),
        .abbreviation = row.text("abbreviation"),
        .setCode = row.text("set_code"),
        .symbolImageID = row.optionalID<ImageID>("symbol_image_id"),
        .logoImageID = row.optionalID<ImageID>("logo_image_id"),
        .logoRemoteURL = row.url("logo_remote_url"),
        .symbolRemoteURL = row.url("symbol_remote_url"),
        .releaseDate = row.date("release_date"),
        .officialCardCount = row.optionalInt64("official_card_count"),
        .totalKnownCardCount = row.optionalInt64("total_known_card_count"),
        .secretCardCount = row.optionalInt64("secret_card_count"),
        .language = row.text("language"),
        .region = row.text("region"),
        .expansionType = row.text("expansion_type"),
        .regulationEra = row.text("regulation_era"),
        .standardLegal = row.optionalBool("standard_legal"),
        .expandedLegal = row.optionalBool("expanded_legal"),
        .unlimitedLegal = row.optionalBool("unlimited_legal"),
        .lastSynchronizedAt = row.date("last_synchronized_at"),
        .localCardCount = row.int64("local_card_count"),
        .providerName = row.string("provider_name"),
        .providerReleaseDate = row.date("provider_release_date"),
        .providerSeriesID = row.optionalID<SeriesID>("provider_series_id"),
        .providerSeriesName = row.string("provider_series_name"),
        .providerOfficialCardCount = row.optionalInt64("provider_official_card_count"),
        .localLogoRelativePath = row.text("local_logo_relative_path"),
        .hasLocalOverrides = row.boolean("has_local_overrides"),
        .overrideUpdatedAt = row.date("override_updated_at"),
    };
}

CatalogCardSummary mapCardSummary(const SQLiteRowReader& row)
{
    auto name = row.string("name");
    auto supertype = row.text("supertype");
    // Worked out before the record is built, because name and supertype are moved into it below.
    auto typeCode = primaryTypeCode(row.text("primary_type_code"), supertype, name);
    return CatalogCardSummary{
        .id = CardID(row.string("id")),
        .name = std::move(name),
        .collectorNumber = row.text("collector_number"),
        .setID = SetID(row.string("set_id")),
        .setName = row.string("set_name"),
        .seriesName = row.string("series_name"),
        .rarityName = row.text("rarity_name"),
        .supertype = std::move(supertype),
        .smallImageURL = row.url("small_image_url"),
        .largeImageURL = row.url("large_image_url"),
        .ownedQuantity = row.int64("owned_quantity"),
        .hp = std::nullopt,
        .raritySortOrder = std::nullopt,
        .tcgTypes = {},
        .availableFoilTypes = {},
        .primaryTypeCode = std::move(typeCode),
    };
}

namespace SQL {

namespace {

// Takes the lowest display_order first, then the lowest sort_order. If the first Pokémon has types
// with sort_order 3 and 1, the code of 1 wins; a second Pokémon counts only when the first has no
// linked type, since the inner joins then yield no row for it. The text brings its own
// parentheses, so it can stand as an operand of COALESCE.
constexpr std::string_view speciesTypeCode =
    "(SELECT pst.code FROM card_pokemon cp "
    "JOIN pokemon_species_type_links pstl ON pstl.pokemon_id = cp.pokemon_id "
    "JOIN pokemon_species_types pst ON pst.id = pstl.species_type_id "
    "WHERE cp.card_id = c.id ORDER BY cp.display_order, pst.sort_order LIMIT 1)";

// The type code must be a scalar expression over alias c, and extra columns must start with a
// comma. Quantities and images come from subqueries instead of joins, which would repeat the card
// for each matching row: collection items of 2 and 3 give one row with owned_quantity 5. An
// override's set and series names take precedence over the stored ones.
std::string cardSummarySelectWith(std::string_view typeCodeExpression, std::string_view extraColumns = {})
{
    return "SELECT c.id, c.name, c.collector_number, c.set_id, COALESCE(ov.name, st.name) AS set_name, "
           "COALESCE(os.name, s.name) AS series_name, r.name AS rarity_name, c.supertype, "
           "(SELECT ci.remote_url FROM card_images ci WHERE ci.card_id = c.id AND ci.kind = 'cardSmall' LIMIT 1) "
           "AS small_image_url, "
           "(SELECT ci.remote_url FROM card_images ci WHERE ci.card_id = c.id AND ci.kind = 'cardLarge' LIMIT 1) "
           "AS large_image_url, "
           "COALESCE((SELECT SUM(ow.quantity) FROM collection_items ow WHERE ow.card_id = c.id), 0) AS owned_quantity, "
           "(" +
           std::string(typeCodeExpression) + ") AS primary_type_code" + std::string(extraColumns) + cardSummaryFrom();
}

} // namespace

// The inner joins drop a card whose own set or series row is missing, even if an override names
// another series; the left joins keep cards without override or rarity. One row per card holds as
// long as a set has at most one set_overrides row.
const std::string& cardSummaryFrom()
{
    static const std::string from = " FROM cards c "
                                    "JOIN sets st ON st.id = c.set_id "
                                    "JOIN series s ON s.id = st.series_id "
                                    "LEFT JOIN set_overrides ov ON ov.set_id = st.id "
                                    "LEFT JOIN series os ON os.id = ov.series_id "
                                    "LEFT JOIN rarities r ON r.id = c.rarity_id";
    return from;
}

// The classification text appears twice: as the result and as a filter. Without the filter, LIMIT
// 1 could stop at a type that has no classification. With an unmapped type at display_order 0 and
// a mapped one at 1, the second type's code is returned, and the species is asked only when no
// type maps.
const std::string& primaryTypeCodeExpression()
{
    static const std::string expression = [] {
        const auto typeCode = TCGTypeSQL::classificationCode("t");
        return "COALESCE((SELECT " + typeCode +
               " FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id WHERE ct.card_id = c.id AND (" +
               typeCode + ") IS NOT NULL ORDER BY ct.display_order, t.sort_order LIMIT 1), " +
               std::string(speciesTypeCode) + ")";
    }();
    return expression;
}

const std::string& cardSummarySelect()
{
    static const std::string select = cardSummarySelectWith(primaryTypeCodeExpression());
    return select;
}

// mapCardSummary leaves hp empty for these rows as well; a caller that wants the extra column
// passes its own mapper to CatalogSearchPage::summaries.
const std::string& cardSummarySelectWithSpeciesTypeCode()
{
    static const std::string select = cardSummarySelectWith(speciesTypeCode, ", c.hp");
    return select;
}

const std::string& setBrowseOrder()
{
    static const std::string order = [] {
        const std::string date = "COALESCE(ov.release_date, st.release_date)";
        // IS NULL gives 0 for dated sets and 1 for undated ones, which puts the undated last. The
        // closing st.id makes the order total, so sets with equal date and name can't swap places
        // between pages.
        return "ORDER BY " + date + " IS NULL, " + date + " DESC, COALESCE(ov.name, st.name) COLLATE NOCASE, st.id";
    }();
    return order;
}

// Newest first, with undated series last. A set counts towards the series its override names, else
// its own: a set moved from series A to series B can supply B's date but no longer A's. The
// subquery refers to s.id, so the surrounding query must provide alias s.
const std::string& seriesBrowseOrder()
{
    static const std::string order = [] {
        const std::string date = "COALESCE(s.start_date, (SELECT MIN(COALESCE(sov.release_date, sst.release_date)) "
                                 "FROM sets sst LEFT JOIN set_overrides sov ON sov.set_id = sst.id "
                                 "WHERE COALESCE(sov.series_id, sst.series_id) = s.id "
                                 "AND COALESCE(sov.release_date, sst.release_date) IS NOT NULL))";
        return "ORDER BY " + date + " IS NULL, " + date + " DESC, s.name COLLATE NOCASE, s.id";
    }();
    return order;
}

} // namespace SQL

} // namespace tessavane
