/*
 * Rewrites the rows that hang off one card during catalog ingest: types, species, attacks,
 * abilities, weaknesses, resistances, mechanic and subtypes. The card's old rows are deleted and
 * the new ones inserted from the ingest record, through one statements object supplied by the
 * caller. Rows shared between cards, such as types, species and mechanics, are added or updated
 * but not deleted. Many row IDs are built from the card ID and a list position, so ingesting the
 * same record again yields the same IDs.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_ingest_statements.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/pokemon_species.h"
#include "models/catalog_ingest/card_subtype_resolver.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_taxonomy.h"

#include <array>
#include <fmt/format.h>

namespace tessavane {
namespace {

// The provider is part of the key, so the same type name from two providers gives two rows. Names
// with the same slug share one. Everything that refers to a type must build its ID here, or the
// reference will not meet the row written by ensureTCGType.
std::string tcgTypeKey(std::string_view provider, std::string_view name)
{
    return "tcgtype." + std::string(provider) + "." + CatalogRowKeys::slug(name);
}

void ensureTCGType(CatalogIngestStatements& statements, std::string_view name, std::string_view provider)
{
    // Types recur on card after card, so the insert runs only when the shared statements object
    // reports the key as new. OR IGNORE still covers a row that was stored earlier.
    if (!statements.isFirstWrite(tcgTypeKey(provider, name))) {
        return;
    }
    statements.run("INSERT OR IGNORE INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) "
                   "VALUES (?, ?, ?, ?, ?, ?);",
                   [&](SQLiteStatement& statement) {
                       // The name is bound twice, as it also serves as the provider's type ID.
                       bindAll(statement, tcgTypeKey(provider, name), provider, name, name, CatalogRowKeys::slug(name),
                               static_cast<std::int64_t>(CatalogTypeDisplay::order(name)));
                   });
}

void insertCardTypes(CatalogIngestStatements& statements, const CardID& cardID, const std::vector<std::string>& types,
                     std::string_view provider)
{
    for (std::size_t index = 0; index < types.size(); ++index) {
        // The type row goes in first because the link refers to it. For Fire, Fire, Water the
        // stored positions are 0 and 2: the ignored repeat still uses up 1, which leaves the order
        // intact.
        ensureTCGType(statements, types[index], provider);
        // A name listed twice keeps its first position.
        statements.run("INSERT OR IGNORE INTO card_types (card_id, tcg_type_id, display_order) VALUES (?, ?, ?);",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, cardID.rawValue(), tcgTypeKey(provider, types[index]),
                                   static_cast<std::int64_t>(index));
                       });
    }
}

// Must run before the writers: attacks, abilities, weaknesses and resistances use a plain INSERT
// with the same IDs as last time and would collide with the old rows. Subtypes are not in the list
// because writeSubtypes clears its own.
void deleteRelationshipRows(CatalogIngestStatements& statements, const CardID& cardID)
{
    // Attack costs go with their attacks through the cascading foreign key.
    static constexpr std::array<std::string_view, 7> deletes{
        "DELETE FROM card_types WHERE card_id = ?;",         "DELETE FROM card_pokemon WHERE card_id = ?;",
        "DELETE FROM card_attacks WHERE card_id = ?;",       "DELETE FROM card_abilities WHERE card_id = ?;",
        "DELETE FROM card_weaknesses WHERE card_id = ?;",    "DELETE FROM card_resistances WHERE card_id = ?;",
        "DELETE FROM card_mechanic_links WHERE card_id = ?;"};
    for (const auto sql : deletes) {
        statements.run(sql, [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue()); });
    }
}

// A species already stored under another key (older catalogs keyed some species differently) is reused, as the
// number is unique and a second row for it cannot exist.
std::string pokemonKey(CatalogIngestStatements& statements, std::int64_t nationalNumber)
{
    const auto existing = statements.queryOne(
        "SELECT id FROM pokemon WHERE national_pokedex_id = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, nationalNumber); },
        [](SQLiteStatement& row) { return row.string(0); });
    // The number is padded to at least three digits: 25 gives "pokemon.national.025" and 1025
    // gives "pokemon.national.1025".
    return existing.value_or(fmt::format("pokemon.national.{:03d}", nationalNumber));
}

// The record names its species only by number. A card of several species ("Pikachu & Zekrom GX") names none of
// them on its own, and its numbers are not listed in the order of its name, so it writes no name: a new row stays
// blank and a stored one keeps its name. A blank name, or one an older build took from such a card, is replaced
// by the next single-species card.
void writePokemonLinks(CatalogIngestStatements& statements, const CardID& cardID, const CatalogIngestCard& card,
                       std::string_view provider)
{
    const auto speciesName = card.dexIDs.size() == 1 ? PokemonNameNormalizer::speciesName(card.name) : std::string();
    for (std::size_t index = 0; index < card.dexIDs.size(); ++index) {
        const auto number = card.dexIDs[index];
        const auto key = pokemonKey(statements, number);
        const auto now = ISO8601::nowString();
        // The key comes from pokemonKey, so a species already stored under its number meets the
        // conflict on id and is updated, not inserted twice. For example, a stored "Pikachu &
        // Zekrom" becomes "Pikachu" when a card of that one species arrives, while a stored
        // "Pikachu" stays. On conflict only the name and updated_at change; generation, source and
        // created_at keep their first values.
        statements.run(R"SQL(
INSERT INTO pokemon (id, national_pokedex_id, name, generation, metadata_source, created_at, updated_at)
VALUES (?, ?, ?, ?, ?, ?, ?)
ON CONFLICT(id) DO UPDATE SET
    name = CASE
        WHEN excluded.name = '' THEN pokemon.name
        WHEN pokemon.name = '' OR pokemon.name LIKE '%&%' OR pokemon.name LIKE '%ex' OR pokemon.name LIKE '%V%'
            THEN excluded.name
        ELSE pokemon.name
    END,
    updated_at = excluded.updated_at;)SQL",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, key, number, speciesName, PokemonNameNormalizer::generation(number),
                                   provider, now, now);
                       });
        // Written after the species row, which it refers to. The position follows the record's
        // list of numbers.
        statements.run("INSERT OR IGNORE INTO card_pokemon (card_id, pokemon_id, display_order) VALUES (?, ?, ?);",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, cardID.rawValue(), key, static_cast<std::int64_t>(index));
                       });
    }
}

void writeAttacks(CatalogIngestStatements& statements, const CardID& cardID, const CatalogIngestCard& card,
                  std::string_view provider)
{
    for (std::size_t index = 0; index < card.attacks.size(); ++index) {
        const auto& attack = card.attacks[index];
        // The second attack of a card gets the card ID plus ".attack.1", and its first cost adds
        // ".cost.0" to that. The position makes the ID unique even when two attacks share a name.
        const auto attackKey = cardID.rawValue() + ".attack." + std::to_string(index);
        statements.run("INSERT INTO card_attacks (id, card_id, name, text, damage, converted_energy_cost, "
                       "display_order) VALUES (?, ?, ?, ?, ?, ?, ?);",
                       [&](SQLiteStatement& statement) {
                           // The converted cost is the number of cost entries, so an attack
                           // without a cost stores 0.
                           bindAll(statement, attackKey, cardID.rawValue(), attack.name, attack.text, attack.damage,
                                   static_cast<std::int64_t>(attack.cost.size()), static_cast<std::int64_t>(index));
                       });
        for (std::size_t position = 0; position < attack.cost.size(); ++position) {
            const auto& energy = attack.cost[position];
            // The cost row references its type, so the type row must exist first, as for weaknesses.
            ensureTCGType(statements, energy, provider);
            // Each energy gets its own row with quantity 1, and repeats are not summed: Fire,
            // Fire, Colorless gives three rows at positions 0 to 2, which keeps the order of the
            // cost.
            statements.run("INSERT INTO card_attack_costs (id, attack_id, tcg_type_id, energy_name, quantity, "
                           "display_order) VALUES (?, ?, ?, ?, 1, ?);",
                           [&](SQLiteStatement& statement) {
                               bindAll(statement, attackKey + ".cost." + std::to_string(position), attackKey,
                                       tcgTypeKey(provider, energy), energy, static_cast<std::int64_t>(position));
                           });
        }
    }
}

// Needs no provider, unlike the writers around it, because an ability refers to no type row.
void writeAbilities(CatalogIngestStatements& statements, const CardID& cardID, const CatalogIngestCard& card)
{
    for (std::size_t index = 0; index < card.abilities.size(); ++index) {
        const auto& ability = card.abilities[index];
        statements.run("INSERT INTO card_abilities (id, card_id, name, type, text, display_order) "
                       "VALUES (?, ?, ?, ?, ?, ?);",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, cardID.rawValue() + ".ability." + std::to_string(index),
                                   cardID.rawValue(), ability.name, ability.type, ability.text,
                                   static_cast<std::int64_t>(index));
                       });
    }
}

// Serves weaknesses and resistances, which differ only in table and key part. The given SQL must
// take six values in the order bound here: row ID, card ID, type ID, type name, value and
// position. The type's name is stored beside its ID.
void writeTypedValues(CatalogIngestStatements& statements, const CardID& cardID,
                      const std::vector<CatalogIngestTypedValue>& values, std::string_view insertSQL,
                      std::string_view keyPart, std::string_view provider)
{
    for (std::size_t index = 0; index < values.size(); ++index) {
        const auto& value = values[index];
        ensureTCGType(statements, value.type, provider);
        statements.run(insertSQL, [&](SQLiteStatement& statement) {
            bindAll(statement, cardID.rawValue() + std::string(keyPart) + std::to_string(index), cardID.rawValue(),
                    tcgTypeKey(provider, value.type), value.type, value.value, static_cast<std::int64_t>(index));
        });
    }
}

// Links the card to one mechanic at most. Without a code nothing is written, and as the old link
// has already been deleted, the card ends up with none.
void writeMechanic(CatalogIngestStatements& statements, const CardID& cardID, const CatalogIngestCard& card)
{
    const auto code = PokemonNameNormalizer::mechanicCode(card.stage, card.suffix, card.name);
    if (!code) {
        return;
    }
    const auto ownKey = "mech." + CatalogRowKeys::slug(*code);
    // If the code is already stored under another ID, this insert is ignored and no row with
    // ownKey exists. That is why the ID is read back before the link is written.
    statements.run("INSERT OR IGNORE INTO card_mechanics (id, code, name, sort_order) VALUES (?, ?, ?, 500);",
                   [&](SQLiteStatement& statement) { bindAll(statement, ownKey, *code, *code); });
    // A seeded row with the same code ("mech-basic") wins, as the code is unique.
    const auto mechanicID = statements.queryOne(
        "SELECT id FROM card_mechanics WHERE code = ?;", [&](SQLiteStatement& statement) { bindAll(statement, *code); },
        [](SQLiteStatement& row) { return row.string(0); });
    // Uses the ID found by code, and ownKey only if the lookup returned nothing.
    statements.run(
        "INSERT OR IGNORE INTO card_mechanic_links (card_id, mechanic_id) VALUES (?, ?);",
        [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue(), mechanicID.value_or(ownKey)); });
}

// Clears its own rows first, so a card whose subtypes have all gone loses them too. In that case
// it returns before the UPDATE, and cards.primary_subtype keeps its stored value.
void writeSubtypes(CatalogIngestStatements& statements, const CardID& cardID, const CatalogIngestCard& card)
{
    statements.run("DELETE FROM card_subtypes WHERE card_id = ?;",
                   [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue()); });
    const auto subtypes = CardSubtypeResolver::subtypes(card);
    if (subtypes.empty()) {
        return;
    }
    // The first subtype in the resolver's order becomes the primary one, so a change of that order
    // changes this column as well. The list is known not to be empty here.
    statements.run("UPDATE cards SET primary_subtype = ? WHERE id = ?;",
                   [&](SQLiteStatement& statement) { bindAll(statement, subtypes.front(), cardID.rawValue()); });
    for (std::size_t index = 0; index < subtypes.size(); ++index) {
        statements.run("INSERT OR IGNORE INTO card_subtypes (id, card_id, name, display_order) VALUES (?, ?, ?, ?);",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, cardID.rawValue() + ".subtype." + std::to_string(index),
                                   cardID.rawValue(), subtypes[index], static_cast<std::int64_t>(index));
                       });
    }
}

} // namespace

// The deletion has to stay first; the writers after it each add their own kind of row. The card's
// row in cards should be written before this call, as the primary subtype is set by an UPDATE that
// does nothing without it.
void CatalogStore::replaceCardRelationships(CatalogIngestStatements& statements, const CardID& cardID,
                                            const CatalogIngestCard& card, std::string_view provider)
{
    deleteRelationshipRows(statements, cardID);
    insertCardTypes(statements, cardID, card.types, provider);
    writePokemonLinks(statements, cardID, card, provider);
    writeAttacks(statements, cardID, card, provider);
    writeAbilities(statements, cardID, card);
    writeTypedValues(statements, cardID, card.weaknesses,
                     "INSERT INTO card_weaknesses (id, card_id, tcg_type_id, type_name, value, display_order) "
                     "VALUES (?, ?, ?, ?, ?, ?);",
                     ".weak.", provider);
    writeTypedValues(statements, cardID, card.resistances,
                     "INSERT INTO card_resistances (id, card_id, tcg_type_id, type_name, value, display_order) "
                     "VALUES (?, ?, ?, ?, ?, ?);",
                     ".res.", provider);
    writeMechanic(statements, cardID, card);
    writeSubtypes(statements, cardID, card);
}

// Replaces the types alone and leaves the card's other relationships as they are. An empty list
// leaves the card without types.
void CatalogStore::replaceCardTypes(CatalogIngestStatements& statements, const CardID& cardID,
                                    const std::vector<std::string>& types, std::string_view provider)
{
    statements.run("DELETE FROM card_types WHERE card_id = ?;",
                   [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue()); });
    insertCardTypes(statements, cardID, types, provider);
}

} // namespace tessavane
