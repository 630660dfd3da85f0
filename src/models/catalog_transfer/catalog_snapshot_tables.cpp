/*
 * Holds the name lists that sort database tables and metadata keys into groups for catalog
 * snapshots. Each function builds its set on the first call and returns a reference to that same
 * set from then on, so the reference stays valid while the program runs and callers share one
 * read-only copy. No table name stands in two of the four table groups.
 */
#include "models/catalog_transfer/catalog_snapshot_tables.h"

namespace tessavane::CatalogSnapshotTables {

const NameSet& publicCatalogTables()
{
    // Iteration follows the sorted names, not the order written here: "card_images" comes before
    // "cards". Code that needs one table handled before another cannot take that order from the
    // set.
    static const NameSet names{
        "api_sources",
        "pokemon_species_types",
        "pokemon",
        "pokemon_species_type_links",
        "tcg_types",
        "tcg_type_aliases",
        "series",
        "sets",
        "subsets",
        "rarities",
        "artists",
        "regulation_marks",
        "card_mechanics",
        "variants",
        "cards",
        "card_pokemon",
        "card_types",
        "card_subtypes",
        "card_mechanic_links",
        "card_attacks",
        "card_attack_costs",
        "card_abilities",
        "card_weaknesses",
        "card_resistances",
        "card_variants",
        "card_variant_attributes",
        "card_images",
        "image_features",
        "cards_fts",
        "card_name_folds",
        "card_names_fts",
        "card_name_texts_fts",
        "card_name_grams_fts",
        "card_gameplay_identities",
        "marketplaces",
        "marketplace_products",
        "price_snapshots",
        "pricing_providers",
        "pricing_variant_status",
        "currency_rates",
        "languages",
        "conditions",
        "grading_companies",
    };
    return names;
}

const NameSet& deviceJobTables()
{
    static const NameSet names{"price_refresh_state", "pricing_build_state", "pricing_build_completions"};
    return names;
}

const NameSet& competitiveCacheTables()
{
    static const NameSet names{
        "battle_format_rules",     "battle_banned_identities", "battle_profile_cache",       "competitive_sync_state",
        "competitive_tournaments", "competitive_decklists",    "competitive_decklist_cards", "competitive_archetypes",
    };
    return names;
}

const NameSet& derivedTables()
{
    // These names differ from "price_snapshots", which belongs to the public group; lookups match
    // whole names, so neither stands for the other.
    static const NameSet names{"price_snapshot_newest", "price_snapshot_newest_state"};
    return names;
}

const NameSet& installationMetadataKeys()
{
    static const NameSet names{"device_id", "device_id_owned"};
    return names;
}

const NameSet& deviceLocalMetadataKeys()
{
    static const NameSet names{"catalog_network_sync_state"};
    return names;
}

const NameSet& metadataKeysToPreserveOnImport()
{
    // Repeats both keys of installationMetadataKeys as separate literals, so a change to one list
    // does not reach the other. The key in deviceLocalMetadataKeys is not among these.
    static const NameSet names{
        "device_id",
        "device_id_owned",
        "sync_pause_reason",
        "created_at",
        "local_collection_sync_state",
        "local_collection_revision",
        "personal_data_purge_isolation",
        "personal_data_purge_scope",
        "personal_data_purged_at",
    };
    return names;
}

} // namespace tessavane::CatalogSnapshotTables
