CREATE TABLE sync_outbox (
    id TEXT PRIMARY KEY,
    entity_type TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    operation TEXT NOT NULL,
    local_version INTEGER NOT NULL DEFAULT 1,
    payload_json TEXT NOT NULL,
    payload_hash TEXT NOT NULL,
    created_at TEXT NOT NULL,
    attempt_count INTEGER NOT NULL DEFAULT 0,
    last_attempt_at TEXT,
    last_error TEXT,
    status TEXT NOT NULL DEFAULT 'pending'
);

CREATE TABLE sync_state (
    scope TEXT PRIMARY KEY,
    zone_identifier TEXT NOT NULL,
    server_change_token BLOB,
    last_successful_sync TEXT,
    last_error TEXT,
    cloud_account_id TEXT,
    last_error_class TEXT,
    zone_state TEXT,
    cloud_schema_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE sync_conflicts (
    id TEXT PRIMARY KEY,
    entity_type TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    conflict_type TEXT NOT NULL,
    local_payload_json TEXT NOT NULL,
    remote_payload_json TEXT NOT NULL,
    detected_at TEXT NOT NULL,
    resolution TEXT NOT NULL DEFAULT 'unresolved',
    resolved_at TEXT
);

CREATE TABLE sync_runs (
    id TEXT PRIMARY KEY,
    started_at TEXT NOT NULL,
    finished_at TEXT,
    direction TEXT NOT NULL,
    uploaded INTEGER NOT NULL DEFAULT 0,
    downloaded INTEGER NOT NULL DEFAULT 0,
    conflicts INTEGER NOT NULL DEFAULT 0,
    errors INTEGER NOT NULL DEFAULT 0,
    result TEXT,
    error_class TEXT
);

CREATE TABLE sync_entity_metadata (
    entity_type TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    origin_device_id TEXT,
    deleted_at TEXT,
    last_synced_version INTEGER,
    field_modified_json TEXT,
    payload_hash TEXT,
    updated_at TEXT NOT NULL,
    PRIMARY KEY (entity_type, entity_id)
);

CREATE TABLE pending_catalog_links (
    id TEXT PRIMARY KEY,
    entity_id TEXT NOT NULL,
    provider TEXT,
    provider_card_id TEXT,
    set_name TEXT,
    set_provider_id TEXT,
    collector_number TEXT,
    card_name TEXT,
    payload_json TEXT NOT NULL,
    created_at TEXT NOT NULL
);

CREATE TABLE collection_quantity_events (
    id TEXT PRIMARY KEY,
    collection_item_id TEXT NOT NULL,
    delta INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    origin_device_id TEXT,
    applied INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX idx_sync_outbox_status ON sync_outbox (status, created_at);
CREATE INDEX idx_sync_conflicts_open ON sync_conflicts (resolution, detected_at);
CREATE INDEX idx_sync_entity_deleted ON sync_entity_metadata (deleted_at);
CREATE INDEX idx_pending_catalog_entity ON pending_catalog_links (entity_id);
CREATE INDEX idx_quantity_events_item ON collection_quantity_events (collection_item_id);

INSERT OR IGNORE INTO sync_state (scope, zone_identifier) VALUES ('collection', '{{cloud_zone_identifier}}');
