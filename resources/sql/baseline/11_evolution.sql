CREATE UNIQUE INDEX idx_collection_items_source_capture_id ON collection_items (source_capture_id)
WHERE source_capture_id IS NOT NULL;

CREATE TABLE scan_capture_commits (
    source_capture_id TEXT PRIMARY KEY,
    collection_item_id TEXT NOT NULL,
    created_at TEXT NOT NULL
);

CREATE INDEX idx_pokemon_evolves_from ON pokemon (evolves_from_id);
CREATE INDEX idx_pokemon_evolution_family ON pokemon (evolution_family_id);

CREATE TABLE user_evolution_chains (
    id TEXT PRIMARY KEY,
    display_name TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE user_evolution_chain_members (
    chain_id TEXT NOT NULL REFERENCES user_evolution_chains (id) ON DELETE CASCADE,
    position INTEGER NOT NULL CHECK (position BETWEEN 0 AND 2),
    card_id TEXT REFERENCES cards (id) ON DELETE SET NULL,
    pokemon_id TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (chain_id, position)
);

CREATE INDEX idx_user_evolution_chain_members_card ON user_evolution_chain_members (card_id);
CREATE INDEX idx_user_evolution_chain_members_pokemon ON user_evolution_chain_members (pokemon_id);
