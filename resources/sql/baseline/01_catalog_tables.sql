CREATE TABLE schema_migrations (
    version INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    applied_at TEXT NOT NULL,
    application_version TEXT NOT NULL
);

CREATE TABLE database_metadata (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

CREATE TABLE api_sources (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    base_url TEXT,
    is_enabled INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL
);

CREATE TABLE pokemon_species_types (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    display_name TEXT NOT NULL,
    sort_order INTEGER NOT NULL
);

CREATE TABLE pokemon (
    id TEXT PRIMARY KEY,
    national_pokedex_id INTEGER UNIQUE,
    name TEXT NOT NULL,
    generation INTEGER,
    evolution_family_id TEXT,
    evolves_from_id TEXT REFERENCES pokemon (id),
    form_name TEXT,
    regional_form TEXT,
    image_id TEXT,
    metadata_source TEXT,
    provider_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE pokemon_species_type_links (
    pokemon_id TEXT NOT NULL REFERENCES pokemon (id) ON DELETE CASCADE,
    species_type_id TEXT NOT NULL REFERENCES pokemon_species_types (id),
    PRIMARY KEY (pokemon_id, species_type_id)
);

CREATE TABLE tcg_types (
    id TEXT PRIMARY KEY,
    provider TEXT,
    provider_type_id TEXT,
    name TEXT NOT NULL,
    code TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    UNIQUE (provider, provider_type_id)
);

CREATE TABLE series (
    id TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    provider_series_id TEXT NOT NULL,
    name TEXT NOT NULL,
    abbreviation TEXT,
    logo_image_id TEXT,
    logo_remote_url TEXT,
    release_era TEXT,
    start_date TEXT,
    end_date TEXT,
    language TEXT,
    region TEXT,
    metadata_json TEXT,
    last_synchronized_at TEXT,
    UNIQUE (provider, provider_series_id)
);

CREATE TABLE sets (
    id TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    provider_set_id TEXT NOT NULL,
    series_id TEXT NOT NULL REFERENCES series (id),
    name TEXT NOT NULL,
    printed_name TEXT,
    abbreviation TEXT,
    set_code TEXT,
    symbol_image_id TEXT,
    logo_image_id TEXT,
    logo_remote_url TEXT,
    symbol_remote_url TEXT,
    release_date TEXT,
    official_card_count INTEGER,
    total_known_card_count INTEGER,
    secret_card_count INTEGER,
    language TEXT,
    region TEXT,
    expansion_type TEXT,
    regulation_era TEXT,
    standard_legal INTEGER,
    expanded_legal INTEGER,
    unlimited_legal INTEGER,
    metadata_json TEXT,
    last_synchronized_at TEXT,
    reverse_card_count INTEGER,
    holo_card_count INTEGER,
    normal_card_count INTEGER,
    first_edition_card_count INTEGER,
    tcg_online_code TEXT,
    UNIQUE (provider, provider_set_id)
);

CREATE TABLE subsets (
    id TEXT PRIMARY KEY,
    set_id TEXT NOT NULL REFERENCES sets (id) ON DELETE CASCADE,
    provider TEXT,
    provider_subset_id TEXT,
    name TEXT NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE rarities (
    id TEXT PRIMARY KEY,
    provider TEXT,
    provider_rarity_id TEXT,
    name TEXT NOT NULL,
    code TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    UNIQUE (provider, name)
);

CREATE TABLE artists (
    id TEXT PRIMARY KEY,
    provider TEXT,
    provider_artist_id TEXT,
    name TEXT NOT NULL,
    UNIQUE (provider, name)
);

CREATE TABLE regulation_marks (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT,
    notes TEXT
);

CREATE TABLE card_mechanics (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE variants (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE cards (
    id TEXT PRIMARY KEY,
    primary_provider TEXT NOT NULL,
    provider_card_id TEXT NOT NULL,
    set_id TEXT NOT NULL REFERENCES sets (id),
    subset_id TEXT REFERENCES subsets (id),
    name TEXT NOT NULL,
    printed_name TEXT,
    collector_number TEXT,
    printed_number TEXT,
    set_total INTEGER,
    supertype TEXT,
    primary_subtype TEXT,
    hp INTEGER,
    stage TEXT,
    rarity_id TEXT REFERENCES rarities (id),
    illustrator_id TEXT REFERENCES artists (id),
    regulation_mark_id TEXT REFERENCES regulation_marks (id),
    flavor_text TEXT,
    rules_text TEXT,
    evolves_from TEXT,
    retreat_cost INTEGER,
    release_date TEXT,
    primary_image_id TEXT,
    provider_raw_json TEXT,
    is_hydrated INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    last_synchronized_at TEXT,
    suffix TEXT,
    energy_type TEXT,
    trainer_type TEXT,
    standard_legal INTEGER,
    expanded_legal INTEGER,
    level TEXT,
    language TEXT NOT NULL DEFAULT 'en',
    UNIQUE (primary_provider, provider_card_id)
);

CREATE TABLE card_pokemon (
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    pokemon_id TEXT NOT NULL REFERENCES pokemon (id),
    display_order INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (card_id, pokemon_id)
);

CREATE TABLE card_types (
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    tcg_type_id TEXT NOT NULL REFERENCES tcg_types (id),
    display_order INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (card_id, tcg_type_id)
);

CREATE TABLE card_subtypes (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    display_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE card_mechanic_links (
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    mechanic_id TEXT NOT NULL REFERENCES card_mechanics (id),
    PRIMARY KEY (card_id, mechanic_id)
);

CREATE TABLE card_attacks (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    text TEXT,
    damage TEXT,
    converted_energy_cost INTEGER,
    display_order INTEGER NOT NULL
);

CREATE TABLE card_attack_costs (
    id TEXT PRIMARY KEY,
    attack_id TEXT NOT NULL REFERENCES card_attacks (id) ON DELETE CASCADE,
    tcg_type_id TEXT REFERENCES tcg_types (id),
    energy_name TEXT,
    quantity INTEGER NOT NULL DEFAULT 1,
    display_order INTEGER NOT NULL
);

CREATE TABLE card_abilities (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    type TEXT,
    text TEXT,
    display_order INTEGER NOT NULL
);

CREATE TABLE card_weaknesses (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    tcg_type_id TEXT REFERENCES tcg_types (id),
    type_name TEXT NOT NULL,
    value TEXT,
    display_order INTEGER NOT NULL
);

CREATE TABLE card_resistances (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    tcg_type_id TEXT REFERENCES tcg_types (id),
    type_name TEXT NOT NULL,
    value TEXT,
    display_order INTEGER NOT NULL
);

CREATE TABLE card_variants (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    provider TEXT,
    provider_variant_key TEXT,
    display_name TEXT NOT NULL,
    is_default INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    UNIQUE (card_id, provider_variant_key)
);

CREATE TABLE card_variant_attributes (
    card_variant_id TEXT NOT NULL REFERENCES card_variants (id) ON DELETE CASCADE,
    variant_id TEXT NOT NULL REFERENCES variants (id),
    PRIMARY KEY (card_variant_id, variant_id)
);

CREATE TABLE card_images (
    id TEXT PRIMARY KEY,
    card_id TEXT REFERENCES cards (id) ON DELETE CASCADE,
    set_id TEXT REFERENCES sets (id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    provider TEXT,
    remote_url TEXT,
    local_relative_path TEXT,
    checksum_sha256 TEXT,
    width INTEGER,
    height INTEGER,
    mime_type TEXT,
    perceptual_hash TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE image_features (
    id TEXT PRIMARY KEY,
    card_id TEXT REFERENCES cards (id) ON DELETE CASCADE,
    image_id TEXT REFERENCES card_images (id) ON DELETE CASCADE,
    algorithm_version TEXT NOT NULL,
    perceptual_hash TEXT,
    feature_print_version TEXT,
    feature_data BLOB,
    artwork_feature BLOB,
    header_feature BLOB,
    footer_feature BLOB,
    set_symbol_feature BLOB,
    last_generated_at TEXT,
    feature_algorithm TEXT,
    feature_version INTEGER NOT NULL DEFAULT 1,
    source_image_checksum TEXT,
    region TEXT
);

CREATE TABLE marketplaces (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    base_url TEXT,
    search_url_template TEXT,
    region TEXT,
    default_currency TEXT,
    supports_pricing INTEGER NOT NULL DEFAULT 0,
    supports_listings INTEGER NOT NULL DEFAULT 0,
    supports_exact_mapping INTEGER NOT NULL DEFAULT 0,
    enabled INTEGER NOT NULL DEFAULT 1,
    provider_metadata TEXT
);

CREATE TABLE marketplace_products (
    id TEXT PRIMARY KEY,
    card_id TEXT REFERENCES cards (id) ON DELETE CASCADE,
    card_variant_id TEXT REFERENCES card_variants (id) ON DELETE CASCADE,
    marketplace_id TEXT NOT NULL REFERENCES marketplaces (id),
    provider_product_id TEXT,
    product_url TEXT,
    is_exact_match INTEGER NOT NULL DEFAULT 0,
    last_synchronized_at TEXT,
    search_url TEXT,
    match_type TEXT NOT NULL DEFAULT 'unknown',
    last_verified_at TEXT
);

CREATE TABLE price_snapshots (
    id TEXT PRIMARY KEY,
    card_id TEXT REFERENCES cards (id) ON DELETE CASCADE,
    card_variant_id TEXT REFERENCES card_variants (id),
    marketplace_product_id TEXT REFERENCES marketplace_products (id),
    marketplace_id TEXT NOT NULL REFERENCES marketplaces (id),
    currency TEXT NOT NULL,
    condition_id TEXT,
    low REAL,
    mid REAL,
    high REAL,
    market REAL,
    direct_low REAL,
    average REAL,
    trend REAL,
    avg_1_day REAL,
    avg_7_day REAL,
    avg_30_day REAL,
    provider_timestamp TEXT,
    retrieved_at TEXT NOT NULL,
    low_text TEXT,
    mid_text TEXT,
    high_text TEXT,
    market_text TEXT,
    direct_low_text TEXT,
    average_text TEXT,
    trend_text TEXT,
    avg_1_day_text TEXT,
    avg_7_day_text TEXT,
    avg_30_day_text TEXT,
    observation_hash TEXT,
    data_source TEXT,
    observation_kind TEXT NOT NULL DEFAULT 'local_snapshot',
    raw_payload TEXT,
    marketplace_name TEXT
);

CREATE TABLE grading_companies (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL
);

CREATE TABLE conditions (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    sort_order INTEGER NOT NULL
);

CREATE TABLE collection_locations (
    id TEXT PRIMARY KEY,
    parent_id TEXT REFERENCES collection_locations (id),
    name TEXT NOT NULL,
    kind TEXT NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0,
    notes TEXT,
    layout_columns INTEGER NOT NULL DEFAULT 3,
    layout_rows INTEGER NOT NULL DEFAULT 3
);

CREATE TABLE languages (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    sort_order INTEGER NOT NULL
);

INSERT INTO languages (id, code, name, sort_order) VALUES
    ('lang-en', 'en', 'English', 1),
    ('lang-ja', 'ja', 'Japanese', 2),
    ('lang-fr', 'fr', 'French', 3),
    ('lang-de', 'de', 'German', 4),
    ('lang-it', 'it', 'Italian', 5),
    ('lang-es', 'es', 'Spanish', 6),
    ('lang-pt', 'pt', 'Portuguese', 7),
    ('lang-ko', 'ko', 'Korean', 8),
    ('lang-zh', 'zh', 'Chinese', 9);
