CREATE TABLE collection_card_flags (
    card_id TEXT PRIMARY KEY REFERENCES cards (id),
    is_favorite INTEGER NOT NULL DEFAULT 0,
    updated_at TEXT NOT NULL
);

INSERT OR IGNORE INTO collection_locations
    (id, parent_id, name, kind, sort_order, notes, layout_columns, layout_rows)
VALUES ('loc-main', NULL, 'Main Collection', 'collection', 0, NULL, 3, 3);

CREATE VIRTUAL TABLE collection_fts USING fts5(
    item_id UNINDEXED,
    name,
    pokemon_names,
    set_name,
    series_name,
    collector_number,
    rarity,
    artist,
    location_path,
    notes,
    certification_number,
    tokenize = 'unicode61 remove_diacritics 2'
);

CREATE INDEX idx_collection_items_language ON collection_items (language_id);
CREATE INDEX idx_collection_items_graded ON collection_items (is_graded);
CREATE INDEX idx_collection_items_trade ON collection_items (is_for_trade);
CREATE INDEX idx_collection_items_sale ON collection_items (is_for_sale);
CREATE INDEX idx_collection_card_flags_favorite ON collection_card_flags (is_favorite);
CREATE INDEX idx_collection_locations_parent ON collection_locations (parent_id, sort_order);
CREATE INDEX idx_cards_set_core_number ON cards (set_id, collector_number);
