CREATE TABLE wishlists (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    created_at TEXT NOT NULL
);

CREATE TABLE wishlist_items (
    id TEXT PRIMARY KEY,
    wishlist_id TEXT NOT NULL REFERENCES wishlists (id) ON DELETE CASCADE,
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    card_variant_id TEXT REFERENCES card_variants (id),
    priority TEXT NOT NULL DEFAULT 'medium',
    target_price TEXT,
    target_currency TEXT,
    notes TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE master_set_profiles (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    is_default INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE master_set_profile_rules (
    id TEXT PRIMARY KEY,
    profile_id TEXT NOT NULL REFERENCES master_set_profiles (id) ON DELETE CASCADE,
    variant_key TEXT NOT NULL,
    included INTEGER NOT NULL DEFAULT 1,
    UNIQUE (profile_id, variant_key)
);

CREATE TABLE set_completion_preferences (
    set_id TEXT PRIMARY KEY REFERENCES sets (id) ON DELETE CASCADE,
    profile_id TEXT REFERENCES master_set_profiles (id),
    completion_mode TEXT,
    updated_at TEXT NOT NULL
);

CREATE TABLE set_goals (
    id TEXT PRIMARY KEY,
    set_id TEXT NOT NULL UNIQUE REFERENCES sets (id) ON DELETE CASCADE,
    completion_mode TEXT NOT NULL DEFAULT 'core',
    priority INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL
);

CREATE TABLE collection_activity (
    id TEXT PRIMARY KEY,
    collection_item_id TEXT,
    card_id TEXT,
    event_type TEXT NOT NULL,
    quantity_delta INTEGER,
    old_values_json TEXT,
    new_values_json TEXT,
    source TEXT NOT NULL DEFAULT 'manual',
    created_at TEXT NOT NULL
);

CREATE TABLE import_sessions (
    id TEXT PRIMARY KEY,
    source_file TEXT,
    format TEXT NOT NULL,
    rows_total INTEGER NOT NULL DEFAULT 0,
    rows_imported INTEGER NOT NULL DEFAULT 0,
    rows_skipped INTEGER NOT NULL DEFAULT 0,
    rows_failed INTEGER NOT NULL DEFAULT 0,
    collision_policy TEXT,
    created_at TEXT NOT NULL,
    completed_at TEXT
);

CREATE TABLE import_issues (
    id TEXT PRIMARY KEY,
    session_id TEXT NOT NULL REFERENCES import_sessions (id) ON DELETE CASCADE,
    original_json TEXT NOT NULL,
    reason TEXT NOT NULL,
    created_at TEXT NOT NULL
);

CREATE UNIQUE INDEX idx_wishlist_items_unique ON wishlist_items (wishlist_id, card_id, COALESCE(card_variant_id, ''));
CREATE INDEX idx_wishlist_items_card ON wishlist_items (card_id);
CREATE INDEX idx_set_goals_priority ON set_goals (priority, created_at);
CREATE INDEX idx_collection_activity_created ON collection_activity (created_at);
CREATE INDEX idx_collection_activity_card ON collection_activity (card_id);
CREATE INDEX idx_import_issues_session ON import_issues (session_id);
CREATE INDEX idx_collection_items_created ON collection_items (created_at);

INSERT INTO wishlists (id, name, created_at) VALUES ('wishlist-default', 'Wanted', datetime('now'));

INSERT INTO master_set_profiles (id, code, name, is_default) VALUES
    ('msp-standard', 'standard', 'Standard Master Set', 1),
    ('msp-all', 'all_variants', 'All Catalog Variants', 0),
    ('msp-custom', 'custom', 'Custom', 0);

INSERT INTO master_set_profile_rules (id, profile_id, variant_key, included) VALUES
    ('mpr-std-normal', 'msp-standard', 'normal', 1),
    ('mpr-std-holo', 'msp-standard', 'holo', 1),
    ('mpr-std-reverse', 'msp-standard', 'reverse', 1),
    ('mpr-std-first', 'msp-standard', 'first_edition', 1),
    ('mpr-std-unlimited', 'msp-standard', 'unlimited', 1),
    ('mpr-std-standard', 'msp-standard', 'standard', 1),
    ('mpr-std-promo', 'msp-standard', 'promotional', 0),
    ('mpr-all-normal', 'msp-all', 'normal', 1),
    ('mpr-all-holo', 'msp-all', 'holo', 1),
    ('mpr-all-reverse', 'msp-all', 'reverse', 1),
    ('mpr-all-first', 'msp-all', 'first_edition', 1),
    ('mpr-all-unlimited', 'msp-all', 'unlimited', 1),
    ('mpr-all-standard', 'msp-all', 'standard', 1),
    ('mpr-all-promo', 'msp-all', 'promotional', 1),
    ('mpr-cus-normal', 'msp-custom', 'normal', 1),
    ('mpr-cus-holo', 'msp-custom', 'holo', 1),
    ('mpr-cus-reverse', 'msp-custom', 'reverse', 1),
    ('mpr-cus-first', 'msp-custom', 'first_edition', 1),
    ('mpr-cus-unlimited', 'msp-custom', 'unlimited', 1),
    ('mpr-cus-standard', 'msp-custom', 'standard', 1),
    ('mpr-cus-promo', 'msp-custom', 'promotional', 0);
