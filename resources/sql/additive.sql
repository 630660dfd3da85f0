CREATE TABLE IF NOT EXISTS owned_variant_hydration (
    card_id TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    provider_card_id TEXT NOT NULL,
    status TEXT NOT NULL,
    attempt_count INTEGER NOT NULL DEFAULT 0,
    last_attempted_at TEXT,
    hydrated_at TEXT,
    next_eligible_at TEXT,
    provider_updated_at TEXT,
    document_checksum TEXT,
    last_error TEXT,
    updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS enriched_card_variants (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL,
    provider TEXT NOT NULL,
    provider_card_id TEXT NOT NULL,
    provider_variant_key TEXT NOT NULL,
    display_name TEXT NOT NULL,
    provenance TEXT NOT NULL,
    hydrated_at TEXT,
    provider_updated_at TEXT,
    document_checksum TEXT,
    updated_at TEXT NOT NULL,
    UNIQUE (card_id, provider_variant_key)
);

CREATE INDEX IF NOT EXISTS idx_enriched_card_variants_card ON enriched_card_variants (card_id);

CREATE TABLE IF NOT EXISTS deferred_market_observations (
    record_name TEXT PRIMARY KEY,
    variant_id TEXT NOT NULL,
    payload_json TEXT NOT NULL,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_deferred_market_observations_variant ON deferred_market_observations (variant_id);

-- Collection browse: each index lets a page walk its sort order (or its filter's range) instead of sorting every
-- copy; the trailing id serves the tie-break and covers the page's identifier read.
CREATE INDEX IF NOT EXISTS idx_cards_name_nocase ON cards (name COLLATE NOCASE, id);
CREATE INDEX IF NOT EXISTS idx_collection_items_created_desc ON collection_items (created_at DESC, id);
CREATE INDEX IF NOT EXISTS idx_collection_items_card_created ON collection_items (card_id, created_at DESC, id);
CREATE INDEX IF NOT EXISTS idx_collection_items_condition_created
    ON collection_items (condition_id, created_at DESC, id);
CREATE INDEX IF NOT EXISTS idx_collection_items_location_created
    ON collection_items (location_id, created_at DESC, id);
-- A location's card total (the sum of its copies' quantities) reads this index alone, however many copies it holds.
CREATE INDEX IF NOT EXISTS idx_collection_items_location_quantity ON collection_items (location_id, quantity);
CREATE INDEX IF NOT EXISTS idx_collection_items_value_asc
    ON collection_items (estimated_value IS NULL, estimated_value, id);
CREATE INDEX IF NOT EXISTS idx_collection_items_value_desc
    ON collection_items (estimated_value IS NULL, estimated_value DESC, id);
-- A photo's copy is found by the photo: a sync reads it for each of a collection's photos.
CREATE INDEX IF NOT EXISTS idx_collection_items_user_photo
    ON collection_items (user_photo_image_id) WHERE user_photo_image_id IS NOT NULL;
-- Stacks: copies grouped by card and variant in index order, with every column the stack page and count read.
CREATE INDEX IF NOT EXISTS idx_collection_items_stack
    ON collection_items (card_id, COALESCE(card_variant_id, ''), created_at, id, quantity, is_for_trade);
-- The catalog's content fingerprint reads the newest official card change, and the ids of the official cards its
-- other counts are limited to, from this index alone, never the cards' long rows.
CREATE INDEX IF NOT EXISTS idx_cards_provider_updated ON cards (primary_provider, updated_at, id);
-- The fingerprint's count and newest change of the official cards' images read this index alone, never the images'
-- rows with their addresses and hashes.
CREATE INDEX IF NOT EXISTS idx_card_images_card_updated ON card_images (card_id, kind, updated_at);
-- By collector number: the cards in the order of their number, then its text.
CREATE INDEX IF NOT EXISTS idx_cards_collector_order ON cards (CAST(collector_number AS INTEGER), collector_number, id);
-- Card recognition: a collector number without spaces and upper-cased, as scans are compared with it.
CREATE INDEX IF NOT EXISTS idx_cards_recognition_number
    ON cards (REPLACE(UPPER(COALESCE(collector_number, '')), ' ', ''));
-- Card recognition: names as scanned names are compared with them, so counting a name's matches reads these keys
-- instead of folding every card's name again.
CREATE INDEX IF NOT EXISTS idx_cards_recognition_name
    ON cards (LOWER(REPLACE(REPLACE(REPLACE(COALESCE(name, ''), '''', ''), char(8217), ''), '`', '')), set_id);
-- Card recognition: the energy cards (an energy supertype, or none and "energy" in the name), by set.
CREATE INDEX IF NOT EXISTS idx_cards_recognition_energy ON cards (set_id)
    WHERE (
        LOWER(COALESCE(supertype, '')) = 'energy'
        OR (
            TRIM(COALESCE(supertype, '')) = ''
            AND LOWER(COALESCE(name, '')) LIKE '%energy%'
        )
    );
-- Visual index search: the stored prints walked page by page in card order, each page seeking past the last key
-- of the one before instead of stepping over every row already read.
CREATE INDEX IF NOT EXISTS idx_image_features_card_page ON image_features (card_id, id) WHERE feature_data IS NOT NULL;
-- Visual index freshness: the latest write of a print found by one seek, the prints themselves never read.
CREATE INDEX IF NOT EXISTS idx_image_features_print_stamp ON image_features (feature_algorithm, feature_version,
    last_generated_at) WHERE feature_data IS NOT NULL;
-- By condition: the conditions in their order, each condition's copies (and the copies without one) by identifier.
CREATE INDEX IF NOT EXISTS idx_conditions_order ON conditions (sort_order);
CREATE INDEX IF NOT EXISTS idx_collection_items_condition_id ON collection_items (condition_id, id);

-- One row per stack (the copies of one card and print variant, '' for none) with what the stacks view shows of it,
-- rewritten by the collection store with each write of one of its copies, so the view pages and counts stacks
-- without grouping every copy. card_missing marks a stack whose card row is absent (copies carried over from
-- another file). The totals row holds how many copies the stacks account for: when that is not the number of
-- copies (copies written by a build without stacks), they are rebuilt, and browsing does without them until then.
CREATE TABLE IF NOT EXISTS collection_stacks (
    card_id TEXT NOT NULL,
    variant_key TEXT NOT NULL,
    first_created_at TEXT NOT NULL,
    item_id TEXT NOT NULL,
    quantity INTEGER NOT NULL,
    row_count INTEGER NOT NULL,
    trade_row_count INTEGER NOT NULL,
    card_missing INTEGER NOT NULL,
    PRIMARY KEY (card_id, variant_key)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS idx_collection_stacks_newest
    ON collection_stacks (first_created_at DESC, item_id, quantity, row_count, trade_row_count);
CREATE INDEX IF NOT EXISTS idx_collection_stacks_missing_card ON collection_stacks (card_id) WHERE card_missing = 1;
CREATE TABLE IF NOT EXISTS collection_stack_totals (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    copies INTEGER NOT NULL
);

-- A copy's events by kind, newest last: the recently-added read ranks a copy by its latest acquisition.
CREATE INDEX IF NOT EXISTS idx_collection_activity_item_event
    ON collection_activity (collection_item_id, event_type, created_at);

-- Card child rows by their card (and attack costs by their attack): the relationship rewrite of a card write, the
-- full-text row of a card and card detail read these per card, and deleting an attack cascades to its costs.
CREATE INDEX IF NOT EXISTS idx_card_attacks_card ON card_attacks (card_id, display_order);
CREATE INDEX IF NOT EXISTS idx_card_attack_costs_attack ON card_attack_costs (attack_id, display_order);
CREATE INDEX IF NOT EXISTS idx_card_abilities_card ON card_abilities (card_id, display_order);
CREATE INDEX IF NOT EXISTS idx_card_weaknesses_card ON card_weaknesses (card_id, display_order);
CREATE INDEX IF NOT EXISTS idx_card_resistances_card ON card_resistances (card_id, display_order);
CREATE INDEX IF NOT EXISTS idx_card_subtypes_card ON card_subtypes (card_id, display_order);

CREATE TABLE IF NOT EXISTS card_name_folds (
    id INTEGER PRIMARY KEY,
    card_id TEXT NOT NULL UNIQUE,
    name_fold TEXT NOT NULL,
    printed_name_fold TEXT NOT NULL
);

-- Substring indexes keyed by the card's rowid: folds and collector numbers, and the names as stored. A file with
-- the older five-column card_names_fts gets it rebuilt in this shape when the folds are completed.
CREATE VIRTUAL TABLE IF NOT EXISTS card_names_fts USING fts5(
    name_fold,
    printed_name_fold,
    collector_number,
    tokenize = 'trigram'
);

CREATE VIRTUAL TABLE IF NOT EXISTS card_name_texts_fts USING fts5(
    name,
    printed_name,
    tokenize = 'trigram'
);

-- One- and two-character pieces of the names, numbers and folds, keyed by the card's rowid: texts too short for the
-- trigram indexes are found through it instead of by reading every card.
CREATE VIRTUAL TABLE IF NOT EXISTS card_name_grams_fts USING fts5(
    grams,
    detail = none,
    columnsize = 0,
    tokenize = 'ascii'
);

-- Queueing a change looks up the entity's own outbox rows (in flight, then the newest pending or failed one); an
-- upload batch reads every outstanding row of the entities it chose, whatever their kind; the count of queued deletions
-- reads the operation from it without reading the payloads.
DROP INDEX IF EXISTS idx_sync_outbox_entity;
CREATE INDEX IF NOT EXISTS idx_sync_outbox_entity_rows
    ON sync_outbox (entity_id, entity_type, status, created_at, operation, attempt_count);
-- Only held or failed rows carry a last error; the census and the holds find them without a scan.
CREATE INDEX IF NOT EXISTS idx_sync_outbox_last_error ON sync_outbox (status, last_error) WHERE last_error IS NOT NULL;

-- Copies are added one per transaction, each leaving the copies' index a one-row segment. FTS5 forces a merge of a
-- level once it holds 16 segments, rewriting and deleting whole segments inside that insert, which made an insert
-- dearer as the collection grew; letting 64 gather leaves that merging to its incremental work.
INSERT INTO collection_fts (collection_fts, rank) SELECT 'crisismerge', 64
WHERE NOT EXISTS (SELECT 1 FROM collection_fts_config WHERE k = 'crisismerge' AND v = 64);

-- The newest observation of a card, variant (none and "" alike) and marketplace is the first entry of its key, so
-- the collection valuation reads one entry per key instead of ranking every observation; card_variant_id last
-- keeps that read inside the index.
CREATE INDEX IF NOT EXISTS idx_price_snapshots_newest ON price_snapshots (
    card_id, COALESCE(card_variant_id, ''), marketplace_id,
    retrieved_at DESC, provider_timestamp DESC, observation_hash DESC, id DESC, card_variant_id
);

-- A card's first Pokémon (lowest display order, then identifier) is the first entry of its card here, so the
-- collection valuation finds it with one covering lookup instead of sorting the card's rows for every owned copy.
CREATE INDEX IF NOT EXISTS idx_card_pokemon_first ON card_pokemon (card_id, display_order, pokemon_id);

-- The newest observation of each card, variant (none and "" alike) and marketplace, as a copy of its row (raw_payload
-- last): the pricing store writes it in the same transaction as every write that can change it, so a valuation reads
-- one row per key instead of searching each key's observations. The state row holds how many observations the kept
-- rows describe and the largest rowid among them; a file whose observations were written without keeping them (a
-- build before them, a backup) no longer matches, reads search the observations themselves, and it is rebuilt.
CREATE TABLE IF NOT EXISTS price_snapshot_newest (
    card_id TEXT NOT NULL,
    variant_key TEXT NOT NULL,
    marketplace_id TEXT NOT NULL,
    id TEXT NOT NULL,
    card_variant_id TEXT,
    marketplace_product_id TEXT,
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
    observation_kind TEXT NOT NULL,
    marketplace_name TEXT,
    raw_payload TEXT,
    PRIMARY KEY (card_id, variant_key, marketplace_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS price_snapshot_newest_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    observation_count INTEGER NOT NULL,
    last_observation_rowid INTEGER NOT NULL,
    complete INTEGER NOT NULL
);

-- Collection browse by set and series: the sets in the order of their names (and of their series' names), each set's
-- cards by name, each card's copies, so a page walks the order and sorts only the copies of one name at a time.
CREATE INDEX IF NOT EXISTS idx_cards_set ON cards (set_id, name COLLATE NOCASE, id);
-- The regulation marks printed in each set, read from the index alone when a deck judges a set without legality;
-- only marked cards, so reading an old set's marks costs nothing.
CREATE INDEX IF NOT EXISTS idx_cards_set_regulation ON cards (set_id, regulation_mark_id)
    WHERE regulation_mark_id IS NOT NULL;
-- By release date: the cards in the order of their date, cards without one last in both directions.
CREATE INDEX IF NOT EXISTS idx_cards_release_asc ON cards (release_date IS NULL, release_date, id);
CREATE INDEX IF NOT EXISTS idx_cards_release_desc ON cards (release_date IS NULL, release_date DESC, id);
-- By quantity and by purchase price, in both directions with the identifier ascending (copies without a price last).
CREATE INDEX IF NOT EXISTS idx_collection_items_quantity_asc ON collection_items (quantity, id);
CREATE INDEX IF NOT EXISTS idx_collection_items_quantity_desc ON collection_items (quantity DESC, id);
CREATE INDEX IF NOT EXISTS idx_collection_items_purchase_asc
    ON collection_items (purchase_price IS NULL, purchase_price, id);
CREATE INDEX IF NOT EXISTS idx_collection_items_purchase_desc
    ON collection_items (purchase_price IS NULL, purchase_price DESC, id);
-- By the value of the spare copies: a copy without a manual value is keyed by its own columns; the few copies with
-- one are found through their valuation rows and merged in.
CREATE INDEX IF NOT EXISTS idx_collection_items_duplicate_value_asc
    ON collection_items (estimated_value IS NULL, MAX(quantity - 1, 0) * CAST(estimated_value AS REAL), id);
CREATE INDEX IF NOT EXISTS idx_collection_items_duplicate_value_desc
    ON collection_items (estimated_value IS NULL, MAX(quantity - 1, 0) * CAST(estimated_value AS REAL) DESC, id);
CREATE INDEX IF NOT EXISTS idx_collection_item_valuations_manual
    ON collection_item_valuations (collection_item_id) WHERE manual_estimated_value IS NOT NULL;
-- The collection's totals of graded copies and of copies for trade and for sale: each sum reads only the marked copies.
CREATE INDEX IF NOT EXISTS idx_collection_items_graded_quantity
    ON collection_items (is_graded, quantity) WHERE is_graded = 1;
CREATE INDEX IF NOT EXISTS idx_collection_items_trade_quantity
    ON collection_items (is_for_trade, quantity) WHERE is_for_trade = 1;
CREATE INDEX IF NOT EXISTS idx_collection_items_sale_quantity
    ON collection_items (is_for_sale, quantity) WHERE is_for_sale = 1;
-- A file without observations has nothing to keep: its (empty) kept rows describe it from the start.
INSERT INTO price_snapshot_newest_state (id, observation_count, last_observation_rowid, complete)
SELECT 1, 0, 0, 1 WHERE NOT EXISTS (SELECT 1 FROM price_snapshot_newest_state)
    AND NOT EXISTS (SELECT 1 FROM price_snapshots) AND NOT EXISTS (SELECT 1 FROM price_snapshot_newest);

CREATE TABLE IF NOT EXISTS sync_set_aside_records (
    record_name TEXT PRIMARY KEY,
    reason TEXT NOT NULL,
    set_aside_at TEXT NOT NULL
);

-- Times of the phone's records that lay ahead of their arrival (or that a card flag left out), each with the arrival
-- it was taken as: the same time sent again is read as it was then, never as a later change.
CREATE TABLE IF NOT EXISTS peer_bounded_times (
    entity_type TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    time_key TEXT NOT NULL,
    sent_at TEXT NOT NULL,
    taken_at TEXT NOT NULL,
    PRIMARY KEY (entity_type, entity_id, time_key)
);
