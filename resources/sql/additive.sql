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

-- Queueing a change looks up the entity's own outbox rows (in flight, then the newest pending or failed one).
CREATE INDEX IF NOT EXISTS idx_sync_outbox_entity ON sync_outbox (entity_type, entity_id, status, created_at);
