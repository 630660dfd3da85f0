CREATE TABLE collection_items (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards (id),
    card_variant_id TEXT REFERENCES card_variants (id),
    quantity INTEGER NOT NULL DEFAULT 1,
    condition_id TEXT REFERENCES conditions (id),
    is_graded INTEGER NOT NULL DEFAULT 0,
    grading_company_id TEXT REFERENCES grading_companies (id),
    grade TEXT,
    certification_number TEXT,
    language TEXT,
    acquired_at TEXT,
    purchase_price REAL,
    purchase_currency TEXT,
    purchase_source TEXT,
    location_id TEXT REFERENCES collection_locations (id),
    binder TEXT,
    page INTEGER,
    slot INTEGER,
    notes TEXT,
    is_favorite INTEGER NOT NULL DEFAULT 0,
    is_for_trade INTEGER NOT NULL DEFAULT 0,
    is_for_sale INTEGER NOT NULL DEFAULT 0,
    user_photo_image_id TEXT REFERENCES card_images (id),
    scanned_at TEXT,
    estimated_value REAL,
    price_refreshed_at TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    language_id TEXT REFERENCES languages (id),
    trade_notes TEXT,
    asking_price REAL,
    sale_notes TEXT,
    source_capture_id TEXT
);

CREATE TABLE scan_history (
    id TEXT PRIMARY KEY,
    collection_item_id TEXT REFERENCES collection_items (id) ON DELETE SET NULL,
    card_id TEXT REFERENCES cards (id),
    original_image_id TEXT REFERENCES card_images (id),
    normalized_image_id TEXT REFERENCES card_images (id),
    recognition_image_id TEXT REFERENCES card_images (id),
    ocr_json TEXT,
    candidates_json TEXT,
    selected_card_id TEXT REFERENCES cards (id),
    confidence REAL,
    was_corrected INTEGER NOT NULL DEFAULT 0,
    initial_predicted_card_id TEXT REFERENCES cards (id),
    corrected_card_id TEXT REFERENCES cards (id),
    notes TEXT,
    is_unidentified INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    ocr_text TEXT,
    parsed_metadata_json TEXT,
    recognition_status TEXT NOT NULL DEFAULT 'identified',
    recognition_version TEXT NOT NULL DEFAULT 'metadata-v1',
    confirmed_at TEXT,
    top_score REAL,
    visual_algorithm_version TEXT,
    final_confidence REAL,
    candidate_margin REAL
);

CREATE TABLE sync_history (
    id TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    provider TEXT NOT NULL,
    status TEXT NOT NULL,
    started_at TEXT NOT NULL,
    finished_at TEXT,
    progress_stage TEXT,
    items_processed INTEGER,
    items_total INTEGER,
    error_summary TEXT,
    application_version TEXT
);

CREATE TABLE settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE VIRTUAL TABLE cards_fts USING fts5(
    card_id UNINDEXED,
    name,
    printed_name,
    collector_number,
    pokemon_names,
    set_name,
    series_name,
    rarity,
    artist,
    card_type,
    stage,
    suffix,
    pokedex_ids,
    attacks,
    abilities,
    rules_text,
    flavor_text,
    regulation_mark,
    tokenize = 'unicode61 remove_diacritics 2'
);

CREATE INDEX idx_cards_set_id ON cards (set_id);
CREATE INDEX idx_cards_provider_card_id ON cards (provider_card_id);
CREATE INDEX idx_cards_collector_number ON cards (set_id, collector_number);
CREATE INDEX idx_cards_name ON cards (name);
CREATE INDEX idx_cards_rarity ON cards (rarity_id);
CREATE INDEX idx_cards_artist ON cards (illustrator_id);
CREATE INDEX idx_cards_regulation ON cards (regulation_mark_id);
CREATE INDEX idx_cards_release_date ON cards (release_date);
CREATE INDEX idx_card_pokemon_pokemon ON card_pokemon (pokemon_id);
CREATE INDEX idx_card_types_type ON card_types (tcg_type_id);
CREATE INDEX idx_sets_series ON sets (series_id);
CREATE INDEX idx_sets_release ON sets (release_date);
CREATE INDEX idx_sets_provider ON sets (provider, provider_set_id);
CREATE INDEX idx_series_provider ON series (provider, provider_series_id);
CREATE INDEX idx_collection_items_card ON collection_items (card_id);
CREATE INDEX idx_collection_items_variant ON collection_items (card_variant_id);
CREATE INDEX idx_collection_items_location ON collection_items (location_id);
CREATE INDEX idx_collection_items_favorite ON collection_items (is_favorite);
CREATE INDEX idx_price_snapshots_card ON price_snapshots (card_id, retrieved_at);
CREATE INDEX idx_marketplace_products_card ON marketplace_products (card_id, marketplace_id);
CREATE INDEX idx_marketplace_products_variant ON marketplace_products (card_variant_id);
CREATE INDEX idx_card_images_card ON card_images (card_id, kind);
CREATE INDEX idx_card_images_set ON card_images (set_id, kind);
CREATE INDEX idx_image_features_card ON image_features (card_id, algorithm_version);
CREATE INDEX idx_scan_history_card ON scan_history (card_id, created_at);
CREATE INDEX idx_pokemon_name ON pokemon (name);
CREATE INDEX idx_card_variants_card ON card_variants (card_id);
