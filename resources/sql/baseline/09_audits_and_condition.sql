CREATE TABLE asset_transfers (
    id TEXT PRIMARY KEY,
    record_name TEXT NOT NULL,
    checksum TEXT NOT NULL,
    direction TEXT NOT NULL,
    status TEXT NOT NULL,
    attempt_count INTEGER NOT NULL DEFAULT 0,
    last_error_class TEXT,
    updated_at TEXT NOT NULL
);

CREATE TABLE pending_parent_links (
    id TEXT PRIMARY KEY,
    entity_type TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    parent_id TEXT NOT NULL,
    payload_json TEXT NOT NULL,
    created_at TEXT NOT NULL
);

CREATE INDEX idx_asset_transfers_status ON asset_transfers (status, updated_at);
CREATE INDEX idx_pending_parent_entity ON pending_parent_links (entity_type, parent_id);

CREATE TABLE condition_analysis_runs (
    id TEXT PRIMARY KEY,
    collection_item_id TEXT NOT NULL,
    algorithm_version TEXT NOT NULL,
    suggested_condition_min TEXT,
    suggested_condition_max TEXT,
    overall_confidence REAL,
    front_image_id TEXT,
    back_image_id TEXT,
    created_at TEXT NOT NULL,
    accepted_condition TEXT,
    accepted_at TEXT,
    evidence_json TEXT NOT NULL,
    is_graded_context INTEGER NOT NULL DEFAULT 0,
    FOREIGN KEY (collection_item_id) REFERENCES collection_items (id) ON DELETE CASCADE
);

CREATE TABLE condition_analysis_images (
    id TEXT PRIMARY KEY,
    analysis_id TEXT NOT NULL,
    side TEXT NOT NULL,
    role TEXT NOT NULL,
    local_relative_path TEXT,
    checksum_sha256 TEXT,
    width INTEGER,
    height INTEGER,
    created_at TEXT NOT NULL,
    FOREIGN KEY (analysis_id) REFERENCES condition_analysis_runs (id) ON DELETE CASCADE
);

CREATE TABLE condition_analysis_regions (
    id TEXT PRIMARY KEY,
    analysis_id TEXT NOT NULL,
    region_code TEXT NOT NULL,
    x REAL NOT NULL,
    y REAL NOT NULL,
    width REAL NOT NULL,
    height REAL NOT NULL,
    confidence REAL,
    assessment TEXT,
    FOREIGN KEY (analysis_id) REFERENCES condition_analysis_runs (id) ON DELETE CASCADE
);

CREATE TABLE condition_analysis_defects (
    id TEXT PRIMARY KEY,
    analysis_id TEXT NOT NULL,
    defect_type TEXT NOT NULL,
    severity TEXT NOT NULL,
    confidence REAL NOT NULL,
    region_x REAL,
    region_y REAL,
    region_width REAL,
    region_height REAL,
    side TEXT NOT NULL,
    FOREIGN KEY (analysis_id) REFERENCES condition_analysis_runs (id) ON DELETE CASCADE
);

CREATE INDEX idx_condition_runs_item ON condition_analysis_runs (collection_item_id, created_at DESC);
CREATE INDEX idx_condition_images_analysis ON condition_analysis_images (analysis_id);
CREATE INDEX idx_condition_defects_analysis ON condition_analysis_defects (analysis_id);

INSERT OR IGNORE INTO collection_locations (id, parent_id, name, kind, sort_order, notes, layout_columns, layout_rows)
VALUES ('loc-unknown', NULL, 'Location Unknown', 'custom', 999, NULL, 1, 1);

CREATE TABLE audit_sessions (
    id TEXT PRIMARY KEY,
    location_id TEXT,
    mode TEXT NOT NULL,
    status TEXT NOT NULL,
    started_at TEXT NOT NULL,
    completed_at TEXT,
    paused_at TEXT,
    expected_count INTEGER NOT NULL DEFAULT 0,
    verified_count INTEGER NOT NULL DEFAULT 0,
    missing_count INTEGER NOT NULL DEFAULT 0,
    unexpected_count INTEGER NOT NULL DEFAULT 0,
    needs_review_count INTEGER NOT NULL DEFAULT 0,
    location_revision TEXT,
    notes TEXT,
    FOREIGN KEY (location_id) REFERENCES collection_locations (id) ON DELETE SET NULL
);

CREATE TABLE audit_expected_items (
    id TEXT PRIMARY KEY,
    audit_session_id TEXT NOT NULL,
    collection_item_id TEXT,
    card_id TEXT,
    card_variant_id TEXT,
    expected_location_id TEXT,
    page INTEGER,
    slot INTEGER,
    quantity INTEGER NOT NULL DEFAULT 1,
    is_graded INTEGER NOT NULL DEFAULT 0,
    certification_number TEXT,
    card_name TEXT,
    collector_number TEXT,
    variant_name TEXT,
    FOREIGN KEY (audit_session_id) REFERENCES audit_sessions (id) ON DELETE CASCADE
);

CREATE TABLE audit_observations (
    id TEXT PRIMARY KEY,
    audit_session_id TEXT NOT NULL,
    expected_item_id TEXT,
    collection_item_id TEXT,
    expected_location_id TEXT,
    observed_card_id TEXT,
    observed_variant_id TEXT,
    observed_location_id TEXT,
    slot_identifier TEXT,
    result TEXT NOT NULL,
    recognition_confidence REAL,
    scan_id TEXT,
    notes TEXT,
    created_at TEXT NOT NULL,
    resolved_at TEXT,
    FOREIGN KEY (audit_session_id) REFERENCES audit_sessions (id) ON DELETE CASCADE,
    FOREIGN KEY (expected_item_id) REFERENCES audit_expected_items (id) ON DELETE SET NULL
);

CREATE TABLE audit_resolutions (
    id TEXT PRIMARY KEY,
    audit_session_id TEXT NOT NULL,
    observation_id TEXT,
    expected_item_id TEXT,
    kind TEXT NOT NULL,
    collection_item_id TEXT,
    notes TEXT,
    created_at TEXT NOT NULL,
    FOREIGN KEY (audit_session_id) REFERENCES audit_sessions (id) ON DELETE CASCADE,
    FOREIGN KEY (observation_id) REFERENCES audit_observations (id) ON DELETE SET NULL
);

CREATE INDEX idx_audit_sessions_location ON audit_sessions (location_id, started_at DESC);
CREATE INDEX idx_audit_sessions_status ON audit_sessions (status);
CREATE INDEX idx_audit_expected_session ON audit_expected_items (audit_session_id);
CREATE INDEX idx_audit_expected_item ON audit_expected_items (collection_item_id);
CREATE INDEX idx_audit_observations_session ON audit_observations (audit_session_id, created_at);
CREATE INDEX idx_audit_observations_item ON audit_observations (collection_item_id);
CREATE INDEX idx_audit_observations_result ON audit_observations (result);
CREATE INDEX idx_audit_observations_location ON audit_observations (expected_location_id);
CREATE INDEX idx_audit_resolutions_session ON audit_resolutions (audit_session_id, created_at);

CREATE INDEX idx_image_features_card_algo ON image_features (card_id, feature_algorithm, feature_version);
CREATE INDEX idx_image_features_algo_blob ON image_features (feature_algorithm, feature_version) WHERE feature_data IS NOT NULL;
