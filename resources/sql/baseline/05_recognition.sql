CREATE TABLE scan_candidates (
    scan_id TEXT NOT NULL REFERENCES scan_history (id) ON DELETE CASCADE,
    card_id TEXT NOT NULL REFERENCES cards (id),
    rank INTEGER NOT NULL,
    score REAL NOT NULL,
    name_score REAL,
    number_score REAL,
    hp_score REAL,
    set_score REAL,
    regulation_score REAL,
    other_score REAL,
    created_at TEXT NOT NULL,
    visual_score REAL,
    final_score REAL,
    phash_score REAL,
    featureprint_score REAL,
    artwork_score REAL,
    header_score REAL,
    footer_score REAL,
    symbol_score REAL,
    PRIMARY KEY (scan_id, card_id)
);

CREATE INDEX idx_scan_candidates_scan ON scan_candidates (scan_id, rank);
CREATE INDEX idx_scan_history_status ON scan_history (recognition_status, created_at);
CREATE INDEX idx_cards_collector_number_lookup ON cards (collector_number);
CREATE INDEX idx_cards_hp ON cards (hp);

CREATE TABLE recognition_runs (
    id TEXT PRIMARY KEY,
    scan_id TEXT NOT NULL REFERENCES scan_history (id) ON DELETE CASCADE,
    recognition_version TEXT NOT NULL,
    visual_algorithm_version TEXT,
    confidence REAL,
    candidate_margin REAL,
    metrics_json TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE recognition_run_candidates (
    run_id TEXT NOT NULL REFERENCES recognition_runs (id) ON DELETE CASCADE,
    card_id TEXT NOT NULL,
    rank INTEGER NOT NULL,
    metadata_score REAL,
    visual_score REAL,
    final_score REAL,
    phash_score REAL,
    featureprint_score REAL,
    artwork_score REAL,
    header_score REAL,
    footer_score REAL,
    symbol_score REAL,
    PRIMARY KEY (run_id, card_id)
);

CREATE INDEX idx_recognition_runs_scan ON recognition_runs (scan_id, created_at);
CREATE INDEX idx_image_features_checksum ON image_features (source_image_checksum, feature_algorithm);
