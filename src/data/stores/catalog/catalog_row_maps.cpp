#include "data/stores/catalog/catalog_row_maps.h"

#include "data/stores/catalog/tcg_type_sql.h"
#include "domain/models/catalog/card_family.h"
#include "domain/models/catalog/energy_type_resolver.h"
#include "domain/models/catalog/pokemon_type_classification.h"

namespace tessavane {

namespace {

template <typename ID> std::optional<ID> optionalID(const SQLiteStatement& row, int column)
{
    auto text = row.text(column);
    if (!text) {
        return std::nullopt;
    }
    return ID(std::move(*text));
}

} // namespace

std::optional<std::string> primaryTypeCode(const std::optional<std::string>& storedCode,
                                           const std::optional<std::string>& supertype, const std::string& name)
{
    if (storedCode && pokemonTypeClassificationFromString(*storedCode)) {
        return storedCode;
    }
    if (CardFamilyResolver::effectiveFamily(supertype, name) == CardFamily::energy) {
        if (const auto named = EnergyTypeResolver::typeFromEnergyCardName(name)) {
            return std::string(toString(*named));
        }
    }
    return std::nullopt;
}

Series mapSeries(const SQLiteStatement& row)
{
    return Series{
        .id = SeriesID(row.string(0)),
        .provider = row.string(1),
        .providerSeriesID = row.string(2),
        .name = row.string(3),
        .abbreviation = row.text(4),
        .logoImageID = optionalID<ImageID>(row, 5),
        .logoRemoteURL = row.url(6),
        .releaseEra = row.text(7),
        .startDate = row.date(8),
        .endDate = row.date(9),
        .language = row.text(10),
        .region = row.text(11),
        .lastSynchronizedAt = row.date(12),
        .setCount = row.int64(13),
        .cardCount = row.int64(14),
    };
}

ExpansionSet mapSet(const SQLiteStatement& row)
{
    return ExpansionSet{
        .id = SetID(row.string(0)),
        .provider = row.string(1),
        .providerSetID = row.string(2),
        .seriesID = SeriesID(row.string(3)),
        .seriesName = row.string(4),
        .name = row.string(5),
        .printedName = row.text(6),
        .abbreviation = row.text(7),
        .setCode = row.text(8),
        .symbolImageID = optionalID<ImageID>(row, 9),
        .logoImageID = optionalID<ImageID>(row, 10),
        .logoRemoteURL = row.url(11),
        .symbolRemoteURL = row.url(12),
        .releaseDate = row.date(13),
        .officialCardCount = row.optionalInt64(14),
        .totalKnownCardCount = row.optionalInt64(15),
        .secretCardCount = row.optionalInt64(16),
        .language = row.text(17),
        .region = row.text(18),
        .expansionType = row.text(19),
        .regulationEra = row.text(20),
        .standardLegal = row.optionalBool(21),
        .expandedLegal = row.optionalBool(22),
        .unlimitedLegal = row.optionalBool(23),
        .lastSynchronizedAt = row.date(24),
        .localCardCount = row.int64(25),
        .providerName = row.string(26),
        .providerReleaseDate = row.date(27),
        .providerSeriesID = optionalID<SeriesID>(row, 28),
        .providerSeriesName = row.string(29),
        .providerOfficialCardCount = row.optionalInt64(33),
        .localLogoRelativePath = row.text(30),
        .hasLocalOverrides = row.boolean(31),
        .overrideUpdatedAt = row.date(32),
    };
}

CatalogCardSummary mapCardSummary(const SQLiteStatement& row)
{
    auto name = row.string(1);
    auto supertype = row.text(7);
    auto typeCode = primaryTypeCode(row.text(11), supertype, name);
    return CatalogCardSummary{
        .id = CardID(row.string(0)),
        .name = std::move(name),
        .collectorNumber = row.text(2),
        .setID = SetID(row.string(3)),
        .setName = row.string(4),
        .seriesName = row.string(5),
        .rarityName = row.text(6),
        .supertype = std::move(supertype),
        .smallImageURL = row.url(8),
        .largeImageURL = row.url(9),
        .ownedQuantity = row.int64(10),
        .hp = std::nullopt,
        .raritySortOrder = std::nullopt,
        .tcgTypes = {},
        .availableFoilTypes = {},
        .primaryTypeCode = std::move(typeCode),
    };
}

namespace SQL {

const std::string& primaryTypeCodeExpression()
{
    static const std::string expression = [] {
        const auto typeCode = TCGTypeSQL::classificationCode("t");
        return "COALESCE((SELECT " + typeCode +
               " FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id WHERE ct.card_id = c.id AND (" +
               typeCode +
               ") IS NOT NULL ORDER BY ct.display_order, t.sort_order LIMIT 1), "
               "(SELECT pst.code FROM card_pokemon cp "
               "JOIN pokemon_species_type_links pstl ON pstl.pokemon_id = cp.pokemon_id "
               "JOIN pokemon_species_types pst ON pst.id = pstl.species_type_id "
               "WHERE cp.card_id = c.id ORDER BY cp.display_order, pst.sort_order LIMIT 1))";
    }();
    return expression;
}

const std::string& cardSummarySelect()
{
    static const std::string select =
        "SELECT c.id, c.name, c.collector_number, c.set_id, COALESCE(ov.name, st.name), COALESCE(os.name, s.name), "
        "r.name, c.supertype, "
        "(SELECT ci.remote_url FROM card_images ci WHERE ci.card_id = c.id AND ci.kind = 'cardSmall' LIMIT 1), "
        "(SELECT ci.remote_url FROM card_images ci WHERE ci.card_id = c.id AND ci.kind = 'cardLarge' LIMIT 1), "
        "COALESCE((SELECT SUM(ow.quantity) FROM collection_items ow WHERE ow.card_id = c.id), 0), "
        "(" +
        primaryTypeCodeExpression() +
        ") FROM cards c "
        "JOIN sets st ON st.id = c.set_id "
        "JOIN series s ON s.id = st.series_id "
        "LEFT JOIN set_overrides ov ON ov.set_id = st.id "
        "LEFT JOIN series os ON os.id = ov.series_id "
        "LEFT JOIN rarities r ON r.id = c.rarity_id";
    return select;
}

const std::string& setBrowseOrder()
{
    static const std::string order = [] {
        const std::string date = "COALESCE(ov.release_date, st.release_date)";
        return "ORDER BY " + date + " IS NULL, " + date + " DESC, COALESCE(ov.name, st.name) COLLATE NOCASE, st.id";
    }();
    return order;
}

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
