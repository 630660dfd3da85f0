/*
 * Builds card records to feed into a catalog write and dumps the rows found afterwards, so a test
 * can compare two database states as plain lists of strings. cardRecord supplies the bare record
 * that batchOfIngestCards fills in for its seven entries, some of which are changed or copied
 * later by index, so their order matters. catalogRows does not depend on the other two and only
 * reads from the database it is given.
 */
#include "data/support/catalog_ingest_batch.h"

#include <algorithm>

namespace tessavane::testing {
CatalogIngestCard cardRecord(std::string providerID, std::string name)
{
    CatalogIngestCardData data;
    data.providerID = std::move(providerID);
    data.name = std::move(name);
    data.localID = "1";
    return CatalogIngestCard(data, CatalogArtworkReference{});
}

std::vector<CatalogIngestCard> batchOfIngestCards()
{
    std::vector<CatalogIngestCard> cards;
    // Gives base1-301 to base1-304, equal but for the id, the image URL and the holo flag: 302 and
    // 304 are holo, 301 and 303 are not.
    for (int number = 1; number <= 4; ++number) {
        auto card = cardRecord("base1-" + std::to_string(300 + number), "Zapdos");
        card.isFullyHydrated = true;
        card.category = "Pokemon";
        card.hp = 90;
        card.rarity = "Rare";
        card.illustrator = "Ken Sugimori";
        card.types = {"Lightning"};
        card.dexIDs = {145};
        card.attacks = {CatalogIngestAttack{
            "Thunder", std::string("Flip a coin."), std::string("60"), {"Lightning", "Lightning", "Colorless"}}};
        card.abilities = {CatalogIngestAbility{"Static", std::string("Ability"), std::string("Paralyze.")}};
        card.weaknesses = {CatalogIngestTypedValue{"Fighting", std::string("×2")}};
        card.resistances = {CatalogIngestTypedValue{"Fighting", std::string("-30")}};
        card.variants = {.holo = number % 2 == 0, .reverse = true};
        card.imageURL = "https://assets.example/base1/" + std::to_string(300 + number);
        cards.push_back(card);
    }
    // Index 3 is base1-304. It keeps Zapdos's attacks and other values but links to three species,
    // listed in the order of its name rather than by number.
    cards[3].name = "Moltres & Zapdos & Articuno GX";
    cards[3].dexIDs = {146, 145, 144};
    auto storedBefore = cardRecord("base1-58", "Pikachu");
    storedBefore.isFullyHydrated = true;
    storedBefore.dexIDs = {25};
    storedBefore.attacks = {CatalogIngestAttack{"Gnaw", std::nullopt, std::string("10"), {"Colorless"}}};
    cards.push_back(storedBefore);
    auto listing = cardRecord("base1-4", "Charizard");
    listing.types = {"Fire"};
    cards.push_back(listing);
    // Repeats base1-302 with identical fields, five places after its first entry rather than next
    // to it. Pushing a vector's own element is valid even when the vector reallocates.
    cards.push_back(cards[1]);
    return cards;
}

std::vector<std::string> catalogRows(SQLiteDatabase& database)
{
    // The rowids of cards and cards_fts are read too, so a row deleted and inserted again under
    // another rowid shows as a difference that its id alone would hide.
    const std::vector<std::string> queries{
        "SELECT rowid, id, set_id, name, hp, rarity_id, illustrator_id, supertype, is_hydrated, set_total, "
        "primary_image_id, primary_subtype, language FROM cards",
        "SELECT * FROM card_types",
        "SELECT * FROM card_pokemon",
        "SELECT id, national_pokedex_id, name, generation FROM pokemon",
        "SELECT * FROM card_attacks",
        "SELECT * FROM card_attack_costs",
        "SELECT * FROM card_abilities",
        "SELECT * FROM card_weaknesses",
        "SELECT * FROM card_resistances",
        "SELECT * FROM card_mechanic_links",
        "SELECT * FROM card_subtypes",
        "SELECT id, card_id, provider_variant_key, display_name, is_default FROM card_variants",
        "SELECT * FROM card_variant_attributes",
        "SELECT id, card_id, kind, remote_url FROM card_images",
        "SELECT card_id, identity_id, family, name_key, signature FROM card_gameplay_identities",
        "SELECT * FROM tcg_types",
        "SELECT * FROM rarities",
        "SELECT * FROM artists",
        "SELECT rowid, * FROM cards_fts"};
    std::vector<std::string> rows;
    for (const auto& sql : queries) {
        auto table = database.query(sql + ";", {}, [](SQLiteStatement& row) {
            std::string text;
            for (int column = 0; column < row.columnCount(); ++column) {
                // The bar after each value keeps column borders visible: "1" and "23" give
                // "1|23|", while "12" and "3" give "12|3|". A column without a value reads "NULL",
                // which sets it apart from empty text.
                text += row.text(column).value_or("NULL") + "|";
            }
            return text;
        });
        // The queries have no ORDER BY, so SQLite promises no row order; sorting makes equal
        // contents give equal lists.
        std::sort(table.begin(), table.end());
        // The query text heads its rows, so a difference can be traced to its table and an empty
        // table still leaves an entry.
        rows.push_back(sql);
        rows.insert(rows.end(), table.begin(), table.end());
    }
    return rows;
}

} // namespace tessavane::testing
