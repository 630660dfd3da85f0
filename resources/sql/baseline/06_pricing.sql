CREATE TABLE pricing_providers (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    supports_pricing INTEGER NOT NULL DEFAULT 1,
    enabled INTEGER NOT NULL DEFAULT 1,
    metadata TEXT
);

UPDATE marketplaces
SET region = 'US', default_currency = 'USD', supports_pricing = 1, supports_listings = 0, supports_exact_mapping = 1
WHERE id = 'mkt-tcgplayer';
UPDATE marketplaces
SET region = 'EU', default_currency = 'EUR', supports_pricing = 1, supports_listings = 0, supports_exact_mapping = 1
WHERE id = 'mkt-cardmarket';
UPDATE marketplaces
SET region = 'US', default_currency = 'USD', supports_pricing = 0, supports_listings = 1, supports_exact_mapping = 0
WHERE id = 'mkt-ebay';
UPDATE marketplaces
SET region = 'US', default_currency = 'USD', supports_pricing = 1, supports_listings = 0, supports_exact_mapping = 1
WHERE id = 'mkt-pricecharting';

CREATE INDEX idx_price_snapshots_variant ON price_snapshots (card_variant_id, retrieved_at);
CREATE INDEX idx_price_snapshots_marketplace ON price_snapshots (marketplace_id);
CREATE INDEX idx_price_snapshots_retrieved ON price_snapshots (retrieved_at);
CREATE INDEX idx_price_snapshots_latest ON price_snapshots (card_id, card_variant_id, marketplace_id, retrieved_at);
CREATE INDEX idx_price_snapshots_hash ON price_snapshots (observation_hash);
CREATE INDEX idx_marketplace_products_card_variant ON marketplace_products (card_id, card_variant_id, marketplace_id);

CREATE TABLE price_refresh_state (
    id TEXT PRIMARY KEY,
    scope TEXT NOT NULL,
    provider_id TEXT,
    last_started_at TEXT,
    last_completed_at TEXT,
    cards_checked INTEGER NOT NULL DEFAULT 0,
    cards_updated INTEGER NOT NULL DEFAULT 0,
    cards_missing INTEGER NOT NULL DEFAULT 0,
    error_count INTEGER NOT NULL DEFAULT 0,
    last_error TEXT
);

CREATE TABLE currency_rates (
    id TEXT PRIMARY KEY,
    source_currency TEXT NOT NULL,
    destination_currency TEXT NOT NULL,
    rate TEXT NOT NULL,
    rate_timestamp TEXT NOT NULL,
    provider TEXT NOT NULL,
    UNIQUE (source_currency, destination_currency, provider)
);

CREATE TABLE collection_item_valuations (
    collection_item_id TEXT PRIMARY KEY REFERENCES collection_items (id) ON DELETE CASCADE,
    manual_estimated_value TEXT,
    manual_value_currency TEXT,
    manual_value_notes TEXT,
    manual_value_updated_at TEXT,
    valuation_source TEXT NOT NULL DEFAULT 'automatic',
    valuation_mode TEXT NOT NULL DEFAULT 'unavailable',
    updated_at TEXT NOT NULL
);

CREATE TABLE price_alerts (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards (id) ON DELETE CASCADE,
    card_variant_id TEXT REFERENCES card_variants (id),
    marketplace_id TEXT REFERENCES marketplaces (id),
    direction TEXT NOT NULL,
    threshold_amount TEXT NOT NULL,
    currency TEXT NOT NULL,
    is_enabled INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL
);

INSERT INTO pricing_providers (id, code, name, supports_pricing, enabled) VALUES
    ('pp-tcgdex', 'tcgdex', 'TCGdex', 1, 1),
    ('pp-ebay', 'ebay', 'eBay', 0, 1),
    ('pp-pricecharting', 'pricecharting', 'PriceCharting', 1, 0);

INSERT INTO currency_rates (id, source_currency, destination_currency, rate, rate_timestamp, provider) VALUES
    ('fx-usd-usd', 'USD', 'USD', '1', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-eur-eur', 'EUR', 'EUR', '1', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-gbp-gbp', 'GBP', 'GBP', '1', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-cad-cad', 'CAD', 'CAD', '1', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-jpy-jpy', 'JPY', 'JPY', '1', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-usd-eur', 'USD', 'EUR', '0.92', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-eur-usd', 'EUR', 'USD', '1.09', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-usd-gbp', 'USD', 'GBP', '0.79', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-gbp-usd', 'GBP', 'USD', '1.27', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-usd-cad', 'USD', 'CAD', '1.36', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-cad-usd', 'CAD', 'USD', '0.74', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-usd-jpy', 'USD', 'JPY', '149', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-jpy-usd', 'JPY', 'USD', '0.00671', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-eur-gbp', 'EUR', 'GBP', '0.86', '2026-08-01T00:00:00.000Z', 'seed'),
    ('fx-gbp-eur', 'GBP', 'EUR', '1.16', '2026-08-01T00:00:00.000Z', 'seed');
