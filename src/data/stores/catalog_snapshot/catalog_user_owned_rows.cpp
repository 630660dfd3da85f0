/*
 * Lists the catalog tables that can hold rows of the user, each with the SQL condition that picks
 * those rows out. Some are matched by their provider, others through the user's cards, at times by
 * way of one more table.
 */
#include "data/stores/catalog_snapshot/catalog_user_owned_rows.h"

namespace tessavane::CatalogUserOwnedRows {

// With "live." the card condition reads card_id IN (SELECT id FROM live.cards WHERE
// primary_provider = 'user'). Only subqueries get the prefix; whoever runs a condition names the
// filtered table. card_images appears twice, so a picture can meet both conditions and the copy
// has to tolerate that.
std::vector<TableRows> tables(std::string_view schema)
{
    const std::string in(schema);
    const std::string userCards = "(SELECT id FROM " + in + "cards WHERE primary_provider = 'user')";
    const std::string cardsOfUser = "card_id IN " + userCards;
    return {
        {"series", "provider = 'user'"},
        {"sets", "provider = 'user'"},
        {"subsets", "set_id IN (SELECT id FROM " + in + "sets WHERE provider = 'user')"},
        {"rarities", "provider = 'user'"},
        {"artists", "provider = 'user'"},
        {"tcg_types", "provider = 'user'"},
        {"pokemon", "id IN (SELECT pokemon_id FROM " + in + "card_pokemon WHERE card_id IN " + userCards + ")"},
        {"cards", "primary_provider = 'user'"},
        {"card_pokemon", cardsOfUser},
        {"card_types", cardsOfUser},
        {"card_subtypes", cardsOfUser},
        {"card_mechanic_links", cardsOfUser},
        {"card_attacks", cardsOfUser},
        {"card_attack_costs",
         "attack_id IN (SELECT id FROM " + in + "card_attacks WHERE card_id IN " + userCards + ")"},
        {"card_abilities", cardsOfUser},
        {"card_weaknesses", cardsOfUser},
        {"card_resistances", cardsOfUser},
        {"card_variants", cardsOfUser},
        {"card_variant_attributes",
         "card_variant_id IN (SELECT id FROM " + in + "card_variants WHERE card_id IN " + userCards + ")"},
        {"card_images", cardsOfUser},
        {"card_images", "kind IN ('scanOriginal', 'scanNormalized', 'scanRecognition', 'collectionPhoto')"},
        {"image_features", cardsOfUser},
        {"marketplace_products", cardsOfUser},
        {"price_snapshots", cardsOfUser},
        {"pricing_variant_status", cardsOfUser},
    };
}

} // namespace tessavane::CatalogUserOwnedRows
