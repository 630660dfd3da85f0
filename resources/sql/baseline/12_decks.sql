CREATE TABLE battle_decks (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    format_id TEXT NOT NULL,
    strategy TEXT,
    source TEXT NOT NULL DEFAULT 'manual',
    archetype_id TEXT,
    is_favorite INTEGER NOT NULL DEFAULT 0,
    notes TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    field_modified_at TEXT
);

CREATE INDEX idx_battle_decks_updated ON battle_decks (updated_at DESC);
CREATE INDEX idx_battle_decks_favorite ON battle_decks (is_favorite, updated_at DESC);

CREATE TABLE battle_deck_cards (
    id TEXT PRIMARY KEY,
    deck_id TEXT NOT NULL REFERENCES battle_decks (id) ON DELETE CASCADE,
    card_id TEXT REFERENCES cards (id) ON DELETE SET NULL,
    gameplay_identity_id TEXT,
    quantity INTEGER NOT NULL CHECK (quantity >= 1),
    roles_json TEXT,
    preferred_collection_variant_id TEXT REFERENCES card_variants (id) ON DELETE SET NULL,
    allocated_collection_item_id TEXT REFERENCES collection_items (id) ON DELETE SET NULL,
    display_order INTEGER NOT NULL DEFAULT 0
);

CREATE UNIQUE INDEX idx_battle_deck_cards_slot
ON battle_deck_cards (deck_id, COALESCE(gameplay_identity_id, ''), COALESCE(card_id, ''));
CREATE INDEX idx_battle_deck_cards_deck ON battle_deck_cards (deck_id, display_order);
CREATE INDEX idx_battle_deck_cards_card ON battle_deck_cards (card_id);

CREATE TABLE card_gameplay_identities (
    card_id TEXT PRIMARY KEY REFERENCES cards (id) ON DELETE CASCADE,
    identity_id TEXT NOT NULL,
    family TEXT NOT NULL,
    name_key TEXT NOT NULL,
    signature TEXT,
    updated_at TEXT NOT NULL
);

CREATE INDEX idx_card_gameplay_identities_identity ON card_gameplay_identities (identity_id);
CREATE INDEX idx_card_gameplay_identities_name ON card_gameplay_identities (name_key, family);

CREATE TABLE battle_format_rules (
    format_id TEXT PRIMARY KEY,
    display_name TEXT NOT NULL,
    allowed_regulation_marks_json TEXT NOT NULL,
    effective_date TEXT,
    deck_size INTEGER NOT NULL DEFAULT 60,
    copy_limit INTEGER NOT NULL DEFAULT 4,
    extras_json TEXT,
    updated_at TEXT NOT NULL
);

CREATE TABLE battle_banned_identities (
    id TEXT PRIMARY KEY,
    format_id TEXT NOT NULL REFERENCES battle_format_rules (format_id) ON DELETE CASCADE,
    identity_id TEXT,
    card_name_key TEXT,
    reason TEXT
);

CREATE UNIQUE INDEX idx_battle_banned_identities_slot
ON battle_banned_identities (format_id, COALESCE(identity_id, ''), COALESCE(card_name_key, ''));

CREATE TABLE battle_profile_cache (
    card_id TEXT PRIMARY KEY REFERENCES cards (id) ON DELETE CASCADE,
    identity_id TEXT NOT NULL,
    profile_json TEXT NOT NULL,
    catalog_fingerprint TEXT,
    updated_at TEXT NOT NULL
);

CREATE TABLE competitive_sync_state (
    format_id TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    last_refresh_at TEXT,
    last_success_at TEXT,
    last_error TEXT,
    tournament_count INTEGER NOT NULL DEFAULT 0,
    decklist_count INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE competitive_tournaments (
    id TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    provider_tournament_id TEXT NOT NULL,
    name TEXT NOT NULL,
    format_id TEXT NOT NULL,
    event_date TEXT,
    player_count INTEGER,
    fetched_at TEXT NOT NULL,
    UNIQUE (provider, provider_tournament_id)
);

CREATE TABLE competitive_decklists (
    id TEXT PRIMARY KEY,
    tournament_id TEXT NOT NULL REFERENCES competitive_tournaments (id) ON DELETE CASCADE,
    provider TEXT NOT NULL,
    archetype_id TEXT,
    archetype_name TEXT,
    placing INTEGER,
    player_name TEXT,
    fetched_at TEXT NOT NULL
);

CREATE INDEX idx_competitive_decklists_tournament ON competitive_decklists (tournament_id, placing);

CREATE TABLE competitive_decklist_cards (
    id TEXT PRIMARY KEY,
    decklist_id TEXT NOT NULL REFERENCES competitive_decklists (id) ON DELETE CASCADE,
    card_name TEXT NOT NULL,
    set_code TEXT,
    collector_number TEXT,
    quantity INTEGER NOT NULL,
    gameplay_identity_id TEXT,
    card_id TEXT REFERENCES cards (id) ON DELETE SET NULL
);

CREATE INDEX idx_competitive_decklist_cards_list ON competitive_decklist_cards (decklist_id);

CREATE TABLE competitive_archetypes (
    id TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    format_id TEXT NOT NULL,
    name TEXT NOT NULL,
    identity_cards_json TEXT,
    core_json TEXT,
    package_json TEXT,
    energy_profile_json TEXT,
    updated_at TEXT NOT NULL,
    UNIQUE (provider, format_id, name)
);

INSERT INTO battle_format_rules (
    format_id, display_name, allowed_regulation_marks_json, effective_date, deck_size, copy_limit, extras_json, updated_at
) VALUES
    ('standard', 'Standard', '["I","J","K"]', '2026-08-15', 60, 4,
     '{"basicEnergyUnlimited":true,"requireBasicPokemon":true}', '2026-09-20T00:00:00.000Z'),
    ('expanded', 'Expanded', '[]', NULL, 60, 4,
     '{"basicEnergyUnlimited":true,"requireBasicPokemon":true,"allowAllRegulationMarks":true}',
     '2026-09-20T00:00:00.000Z'),
    ('unlimited', 'Casual / Unlimited', '[]', NULL, 60, 4,
     '{"basicEnergyUnlimited":true,"requireBasicPokemon":true,"allowAllRegulationMarks":true,"ignoreRotation":true}',
     '2026-09-20T00:00:00.000Z');
