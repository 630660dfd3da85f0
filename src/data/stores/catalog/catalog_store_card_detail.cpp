/*
 * Assembles the full detail of one card from many small reads, all made under a single exclusive
 * access to the database. The card, its set and its series are read first and are required:
 * without one of them the result is absent. The rest is filled into the detail step by step, and a
 * missing rarity, illustrator or regulation mark leaves just that field empty. Attack costs and
 * variant attributes are fetched in one query per card and then dealt out to their owners in
 * memory, so their owners must be loaded before them.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_species_row.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog/catalog_summary_completion.h"
#include "foundation/ids/uuid.h"
#include "models/catalog/catalog_card.h"

#include <chrono>
#include <utility>

namespace tessavane {
namespace {

// Reads an identifier by column position, for the callbacks that get the bare statement; mappers
// with a SQLiteRowReader use its own optionalID by name. A column without text gives nullopt, so
// an absent reference never becomes an ID made of an empty string.
template <typename ID> std::optional<ID> optionalID(const SQLiteStatement& row, int column)
{
    auto text = row.text(column);
    return text ? std::optional<ID>(ID(std::move(*text))) : std::nullopt;
}

// For timestamps the model requires but the row may lack. The fallback is the time of the read, so
// such a card shows a different time on each load, and the value must not be taken as stored. The
// cast brings the system clock's own precision to that of Timestamp.
Timestamp catalogStoreCardDetailDateOrNow(const SQLiteRowReader& row, std::string_view column)
{
    return row.date(column).value_or(
        std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now()));
}

// Read by name through mapCard, so the order of the columns is free, but each name mapCard asks
// for has to be in this list. The single placeholder is the card id that bindCard supplies.
constexpr std::string_view cardColumns =
    "SELECT c.id, c.primary_provider, c.provider_card_id, c.set_id, c.subset_id, c.name, c.printed_name, "
    "c.collector_number, c.printed_number, c.set_total, c.supertype, c.primary_subtype, c.hp, c.stage, c.rarity_id, "
    "c.illustrator_id, c.regulation_mark_id, c.flavor_text, c.rules_text, c.evolves_from, c.retreat_cost, "
    "c.release_date, c.primary_image_id, c.is_hydrated, c.created_at, c.updated_at, c.last_synchronized_at "
    "FROM cards c WHERE c.id = ?;";

CatalogCard mapCard(const SQLiteRowReader& row)
{
    // Absent values are treated in three ways here: most optional columns stay absent, an absent
    // is_hydrated counts as false, and created_at and updated_at fall back to the current time.
    // The release and last synchronization dates have no fallback, so "unknown" stays visible to
    // the caller.
    return CatalogCard{
        .id = CardID(row.string("id")),
        .primaryProvider = row.string("primary_provider"),
        .providerCardID = row.string("provider_card_id"),
        .setID = SetID(row.string("set_id")),
        .subsetID = row.optionalID<SubsetID>("subset_id"),
        .name = row.string("name"),
        .printedName = row.text("printed_name"),
        .collectorNumber = row.text("collector_number"),
        .printedNumber = row.text("printed_number"),
        .setTotal = row.optionalInt64("set_total"),
        .supertype = row.text("supertype"),
        .primarySubtype = row.text("primary_subtype"),
        .hp = row.optionalInt64("hp"),
        .stage = row.text("stage"),
        .rarityID = row.optionalID<RarityID>("rarity_id"),
        .illustratorID = row.optionalID<ArtistID>("illustrator_id"),
        .regulationMarkID = row.optionalID<RegulationMarkID>("regulation_mark_id"),
        .flavorText = row.text("flavor_text"),
        .rulesText = row.text("rules_text"),
        .evolvesFrom = row.text("evolves_from"),
        .retreatCost = row.optionalInt64("retreat_cost"),
        .releaseDate = row.date("release_date"),
        .primaryImageID = row.optionalID<ImageID>("primary_image_id"),
        .isHydrated = row.optionalInt64("is_hydrated").value_or(0) != 0,
        .createdAt = catalogStoreCardDetailDateOrNow(row, "created_at"),
        .updatedAt = catalogStoreCardDetailDateOrNow(row, "updated_at"),
        .lastSynchronizedAt = row.date("last_synchronized_at"),
    };
}

// A weakness or resistance row: id, type_name, tcg_type_id, value, display_order. A row without id gets a fresh one.
template <typename Record> Record mapTypedValue(const SQLiteStatement& row)
{
    // Positions are fixed, so each select handed to this mapper must list its five columns in
    // exactly this order. A generated id is new on every read: it tells rows apart within one
    // detail but can't be used to find the row again later.
    return Record{
        .id = row.text(0).value_or(UUID::random().uuidString()),
        .typeName = row.string(1),
        .tcgTypeID = optionalID<TCGTypeID>(row, 2),
        .value = row.text(3),
        .displayOrder = row.int64(4),
    };
}

// Runs the queries of one detail read and takes care of binding the id, so that call sites hold
// just SQL and a row mapper. It keeps references to the database and the card id and must not
// outlive either.
class CardDetailReader {
public:
    CardDetailReader(SQLiteDatabase& database, const CardID& id)
        : m_database(database)
        , m_id(id)
    {
    }

    // For SQL whose one placeholder is the card id. A failing read is not caught here and ends the
    // whole detail, unlike in tolerantList.
    template <typename Map> auto list(std::string_view sql, Map&& map)
    {
        return m_database.query(sql, bindCard(), std::forward<Map>(map));
    }

    // For a single row looked up by an id other than the card's, such as the rarity's. No matching
    // row gives an empty optional, so a reference to a removed row does not fail the detail.
    template <typename Map> auto first(std::string_view sql, const std::string& id, Map&& map)
    {
        return m_database.queryOne(
            sql, [&id](SQLiteStatement& statement) { bindAll(statement, id); }, std::forward<Map>(map));
    }

    // The attack costs and variant attributes: a failing read leaves the list empty and the detail goes on.
    template <typename Map> auto tolerantList(std::string_view sql, const std::string& ownerID, Map&& map)
    {
        using Row = std::invoke_result_t<Map&, SQLiteStatement&>;
        // Catches SQLiteError alone; other exceptions pass through. A failure part way gives a new
        // empty list, not the rows read so far, so an owner never ends up with half of its
        // entries. Row is deduced from the mapper so that both returns have the same vector type.
        try {
            return m_database.query(
                sql, [&ownerID](SQLiteStatement& statement) { bindAll(statement, ownerID); }, std::forward<Map>(map));
        } catch (const SQLiteError&) {
            return std::vector<Row>{};
        }
    }

    // The returned binder captures this reader by pointer, so it has to be used while the reader
    // is alive.
    SQLiteBinder bindCard() const
    {
        return [this](SQLiteStatement& statement) { bindAll(statement, m_id.rawValue()); };
    }

private:
    SQLiteDatabase& m_database;
    const CardID& m_id;
};

} // namespace

std::optional<CatalogCardDetail> CatalogStore::cardDetail(const CardID& id)
{
    // Held until the function returns, so all the reads below belong to one access. Giving it up
    // between them could pair a card with lists from after another write.
    auto access = m_db.exclusiveAccess();
    CardDetailReader reader(m_db, id);
    auto card = m_db.queryOne(cardColumns, reader.bindCard(), byColumnName(mapCard));
    if (!card) {
        return std::nullopt;
    }
    // `set` and `series` are this store's own lookups, not containers. The series is found through
    // the set's seriesID, so the set has to be read first.
    auto cardSet = set(card->setID);
    if (!cardSet) {
        return std::nullopt;
    }
    auto cardSeries = series(cardSet->seriesID);
    if (!cardSeries) {
        return std::nullopt;
    }

    // The three required records are moved in, so `card`, `cardSet` and `cardSeries` must not be
    // read from here on. The code below goes through `stored`, which refers to the card inside the
    // detail.
    CatalogCardDetail detail{.card = std::move(*card), .set = std::move(*cardSet), .series = std::move(*cardSeries)};
    const auto& stored = detail.card;
    // The guard saves a query when the card names no rarity. The same pattern follows for the
    // illustrator and the regulation mark.
    if (stored.rarityID) {
        detail.rarity =
            reader.first("SELECT id, provider, provider_rarity_id, name, code, sort_order FROM rarities WHERE id = ?;",
                         stored.rarityID->rawValue(), [](SQLiteStatement& row) {
                             return Rarity{.id = RarityID(row.string(0)),
                                           .provider = row.text(1),
                                           .providerRarityID = row.text(2),
                                           .name = row.string(3),
                                           .code = row.text(4),
                                           .sortOrder = row.int64(5)};
                         });
    }
    if (stored.illustratorID) {
        detail.illustrator = reader.first("SELECT id, provider, provider_artist_id, name FROM artists WHERE id = ?;",
                                          stored.illustratorID->rawValue(), [](SQLiteStatement& row) {
                                              return Artist{.id = ArtistID(row.string(0)),
                                                            .provider = row.text(1),
                                                            .providerArtistID = row.text(2),
                                                            .name = row.string(3)};
                                          });
    }
    if (stored.regulationMarkID) {
        detail.regulationMark = reader.first("SELECT id, code, name, notes FROM regulation_marks WHERE id = ?;",
                                             stored.regulationMarkID->rawValue(), [](SQLiteStatement& row) {
                                                 return RegulationMark{.id = RegulationMarkID(row.string(0)),
                                                                       .code = row.string(1),
                                                                       .name = row.text(2),
                                                                       .notes = row.text(3)};
                                             });
    }

    // The species columns carry the "p." alias because of the join, while both mappers read by
    // plain column name. display_order comes from the link table: it is the place of the species
    // on this card, not a property of the species.
    detail.pokemon = reader.list("SELECT " + CatalogSpeciesRow::columns("p.") +
                                     ", cp.display_order FROM pokemon p JOIN card_pokemon cp ON p.id = cp.pokemon_id "
                                     "WHERE cp.card_id = ? ORDER BY cp.display_order;",
                                 byColumnName([](const SQLiteRowReader& row) {
                                     return PokemonCardLink{.pokemon = CatalogSpeciesRow::map(row),
                                                            .displayOrder = row.int64("display_order")};
                                 }));
    // The 0 passed to mapTCGType is the position where the type's columns start, so they have to
    // stay first in the select.
    detail.tcgTypes = reader.list(std::string("SELECT ") + CatalogSummaryCompletion::tcgTypeColumns +
                                      " FROM tcg_types t JOIN card_types ct ON ct.tcg_type_id = t.id "
                                      "WHERE ct.card_id = ? ORDER BY ct.display_order;",
                                  [](SQLiteStatement& row) { return CatalogSummaryCompletion::mapTCGType(row, 0); });
    detail.subtypes = reader.list("SELECT name FROM card_subtypes WHERE card_id = ? ORDER BY display_order;",
                                  [](SQLiteStatement& row) { return row.string(0); });
    // Ordered by the mechanic's own sort_order, which is the same for every card, where the types
    // and subtypes above follow a per-card display_order.
    detail.mechanics =
        reader.list("SELECT m.id, m.code, m.name, m.sort_order FROM card_mechanics m "
                    "JOIN card_mechanic_links l ON m.id = l.mechanic_id WHERE l.card_id = ? ORDER BY m.sort_order;",
                    [](SQLiteStatement& row) {
                        return CardMechanic{.id = MechanicID(row.string(0)),
                                            .code = row.string(1),
                                            .name = row.string(2),
                                            .sortOrder = row.int64(3)};
                    });

    detail.attacks =
        reader.list("SELECT id, card_id, name, text, damage, converted_energy_cost, display_order FROM card_attacks "
                    "WHERE card_id = ? ORDER BY display_order;",
                    [&](SQLiteStatement& row) {
                        // Position 1 is card_id, which the WHERE clause already ties to `id`, so
                        // the argument is used and the positions read go 0, 2, 3 and on. Taking
                        // card_id out of the select would shift all the later ones. The costs
                        // start empty and are filled in below.
                        return CardAttack{.id = AttackID(row.string(0)),
                                          .cardID = id,
                                          .name = row.string(2),
                                          .text = row.text(3),
                                          .damage = row.text(4),
                                          .convertedEnergyCost = row.optionalInt64(5),
                                          .displayOrder = row.int64(6),
                                          .costs = {}};
                    });
    // The costs of every attack of the card in one read.
    auto costs = reader.tolerantList(
        "SELECT k.attack_id, k.energy_name, k.tcg_type_id, k.quantity, k.display_order FROM card_attack_costs k "
        "JOIN card_attacks a ON a.id = k.attack_id WHERE a.card_id = ? ORDER BY k.display_order, k.rowid;",
        id.rawValue(), [](SQLiteStatement& cost) {
            // Each cost travels with the id of its attack, the key for the pairing below. A cost
            // stored without a quantity counts as one energy.
            return std::pair{cost.string(0), AttackEnergyCost{.energyName = cost.string(1),
                                                              .tcgTypeID = optionalID<TCGTypeID>(cost, 2),
                                                              .quantity = cost.optionalInt64(3).value_or(1),
                                                              .displayOrder = cost.int64(4)}};
        });
    // Costs arrive sorted by display order across all attacks, and appending keeps that order
    // within each one: rows (A, 0), (B, 0), (A, 1) give A the costs 0 and 1 and B the cost 0. When
    // the cost read failed, the list is empty and the attacks keep no costs.
    for (auto& attack : detail.attacks) {
        for (auto& [attackID, cost] : costs) {
            if (attackID == attack.id.rawValue()) {
                // Moves the cost but not its key, so later comparisons still work. This relies on
                // attack ids being unique: a second attack with the same id would receive a
                // moved-from cost.
                attack.costs.push_back(std::move(cost));
            }
        }
    }
    detail.abilities =
        reader.list("SELECT id, card_id, name, type, text, display_order FROM card_abilities WHERE card_id = ? "
                    "ORDER BY display_order;",
                    [&](SQLiteStatement& row) {
                        return CardAbility{.id = AbilityID(row.string(0)),
                                           .cardID = id,
                                           .name = row.string(2),
                                           .type = row.text(3),
                                           .text = row.text(4),
                                           .displayOrder = row.int64(5)};
                    });
    detail.weaknesses = reader.list("SELECT id, type_name, tcg_type_id, value, display_order FROM card_weaknesses "
                                    "WHERE card_id = ? ORDER BY display_order;",
                                    mapTypedValue<CardWeakness>);
    detail.resistances = reader.list("SELECT id, type_name, tcg_type_id, value, display_order FROM card_resistances "
                                     "WHERE card_id = ? ORDER BY display_order;",
                                     mapTypedValue<CardResistance>);

    // The select has no ORDER BY, so the position of a variant in the list means nothing; the
    // default one is recognized by isDefault.
    detail.variants =
        reader.list("SELECT id, card_id, provider, provider_variant_key, display_name, is_default FROM card_variants "
                    "WHERE card_id = ?;",
                    [&](SQLiteStatement& row) {
                        return CardVariant{.id = CardVariantID(row.string(0)),
                                           .cardID = id,
                                           .provider = row.text(2),
                                           .providerVariantKey = row.text(3),
                                           .displayName = row.string(4),
                                           .isDefault = row.optionalInt64(5).value_or(0) != 0,
                                           .attributes = {}};
                    });
    // The attributes of every variant of the card in one read.
    auto attributes = reader.tolerantList(
        "SELECT a.card_variant_id, v.id, v.code, v.name, v.sort_order FROM card_variants cv "
        "JOIN card_variant_attributes a ON a.card_variant_id = cv.id JOIN variants v ON v.id = a.variant_id "
        "WHERE cv.card_id = ?;",
        id.rawValue(), [](SQLiteStatement& attribute) {
            // An attribute shared by two variants comes back as two rows, one under each variant
            // id, so each variant gets its own copy. The rows are not sorted here; sortOrder is
            // carried along for whoever shows them.
            return std::pair{attribute.string(0), VariantAttribute{.id = VariantAttributeID(attribute.string(1)),
                                                                   .code = attribute.string(2),
                                                                   .name = attribute.string(3),
                                                                   .sortOrder = attribute.int64(4)}};
        });
    // Same pairing as for the attack costs, by variant id.
    for (auto& variant : detail.variants) {
        for (auto& [variantID, attribute] : attributes) {
            if (variantID == variant.id.rawValue()) {
                variant.attributes.push_back(std::move(attribute));
            }
        }
    }
    detail.images = reader.list(
        std::string("SELECT ").append(ArtworkStore::cardImageColumns).append(" FROM card_images WHERE card_id = ?;"),
        byColumnName(ArtworkStore::cardImageRecord));
    // Adds up the quantities of all collection rows of the card: rows of 2 and 1 give 3. SUM over
    // no rows is NULL, which COALESCE turns into 0. An aggregate without GROUP BY yields exactly
    // one row, so value_or mainly unwraps the optional.
    detail.ownedQuantity = m_db.queryOne("SELECT COALESCE(SUM(quantity), 0) FROM collection_items WHERE card_id = ?;",
                                         reader.bindCard(), [](SQLiteStatement& row) { return row.int64(0); })
                               .value_or(0);
    return detail;
}

} // namespace tessavane
