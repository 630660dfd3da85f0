CREATE TABLE artwork_prefetch_failures (
    card_id TEXT PRIMARY KEY NOT NULL,
    failure_kind TEXT NOT NULL,
    message TEXT,
    failed_at TEXT NOT NULL,
    FOREIGN KEY (card_id) REFERENCES cards (id) ON DELETE CASCADE
);

CREATE INDEX idx_artwork_prefetch_failures_kind ON artwork_prefetch_failures (failure_kind);

CREATE TABLE set_overrides (
    set_id TEXT PRIMARY KEY NOT NULL,
    name TEXT,
    printed_name TEXT,
    series_id TEXT,
    release_date TEXT,
    official_card_count INTEGER,
    local_logo_relative_path TEXT,
    updated_at TEXT NOT NULL,
    FOREIGN KEY (set_id) REFERENCES sets (id) ON DELETE CASCADE,
    FOREIGN KEY (series_id) REFERENCES series (id) ON DELETE SET NULL
);

CREATE INDEX idx_set_overrides_series ON set_overrides (series_id);
CREATE INDEX idx_set_overrides_updated ON set_overrides (updated_at);

CREATE TABLE collection_valuation_snapshots (
    id TEXT PRIMARY KEY NOT NULL,
    captured_at TEXT NOT NULL,
    estimated_value_text TEXT,
    currency TEXT NOT NULL,
    priced_item_count INTEGER NOT NULL DEFAULT 0,
    owned_copy_count INTEGER NOT NULL DEFAULT 0,
    unique_card_count INTEGER NOT NULL DEFAULT 0,
    missing_item_count INTEGER NOT NULL DEFAULT 0,
    source TEXT NOT NULL
);

CREATE INDEX idx_collection_valuation_snapshots_captured ON collection_valuation_snapshots (captured_at);

CREATE INDEX idx_collection_activity_event_created ON collection_activity (event_type, created_at);

CREATE TABLE pricing_build_state (
    id TEXT PRIMARY KEY,
    status TEXT NOT NULL,
    total_eligible INTEGER NOT NULL DEFAULT 0,
    completed_count INTEGER NOT NULL DEFAULT 0,
    remaining_count INTEGER NOT NULL DEFAULT 0,
    failed_count INTEGER NOT NULL DEFAULT 0,
    unavailable_count INTEGER NOT NULL DEFAULT 0,
    priced_count INTEGER NOT NULL DEFAULT 0,
    missing_count INTEGER NOT NULL DEFAULT 0,
    last_processed_card_id TEXT,
    last_processed_variant_id TEXT,
    started_at TEXT,
    updated_at TEXT,
    completed_at TEXT,
    last_price_update_at TEXT,
    next_allowed_at TEXT
);

CREATE TABLE pricing_variant_status (
    card_id TEXT NOT NULL,
    card_variant_id TEXT NOT NULL DEFAULT '',
    classification TEXT NOT NULL,
    attempt_count INTEGER NOT NULL DEFAULT 0,
    last_attempted_at TEXT,
    next_eligible_at TEXT,
    failure_category TEXT,
    retry_eligible INTEGER NOT NULL DEFAULT 1,
    last_error TEXT,
    updated_at TEXT NOT NULL,
    PRIMARY KEY (card_id, card_variant_id)
);

CREATE INDEX idx_pricing_variant_status_class ON pricing_variant_status (classification, retry_eligible, next_eligible_at);
CREATE INDEX idx_pricing_variant_status_card ON pricing_variant_status (card_id);

CREATE TABLE pricing_build_completions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    processed_at TEXT NOT NULL
);

CREATE INDEX idx_pricing_build_completions_at ON pricing_build_completions (processed_at);

INSERT INTO pricing_build_state (
    id, status, total_eligible, completed_count, remaining_count, failed_count, unavailable_count, priced_count,
    missing_count, updated_at
) VALUES ('catalog', 'idle', 0, 0, 0, 0, 0, 0, 0, '2026-01-01T00:00:00.000Z');

CREATE TABLE reference_artwork_failures (
    asset_key TEXT PRIMARY KEY NOT NULL,
    kind TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    failure_kind TEXT NOT NULL,
    message TEXT,
    failed_at TEXT NOT NULL
);

CREATE INDEX idx_reference_artwork_failures_kind ON reference_artwork_failures (kind, failure_kind);

CREATE TABLE tcg_type_aliases (
    tcg_type_id TEXT NOT NULL REFERENCES tcg_types (id) ON DELETE CASCADE,
    language TEXT NOT NULL,
    localized_name TEXT NOT NULL,
    PRIMARY KEY (language, localized_name)
);

CREATE INDEX idx_cards_suffix ON cards (suffix);
CREATE INDEX idx_cards_energy_type ON cards (energy_type);
CREATE INDEX idx_cards_language ON cards (language);
CREATE INDEX idx_cards_stage ON cards (stage);
CREATE INDEX idx_cards_standard_legal ON cards (standard_legal);
CREATE INDEX idx_cards_expanded_legal ON cards (expanded_legal);
CREATE INDEX idx_sets_tcg_online ON sets (tcg_online_code);
CREATE INDEX idx_sets_standard_legal ON sets (standard_legal);
CREATE INDEX idx_sets_expanded_legal ON sets (expanded_legal);
CREATE INDEX idx_tcg_type_aliases_type ON tcg_type_aliases (tcg_type_id);
