INSERT INTO api_sources (id, name, base_url, is_enabled, created_at) VALUES
    ('src-tcgdex', 'tcgdex', 'https://api.tcgdex.net/v2', 1, '1970-01-01T00:00:00.000Z');

INSERT INTO pokemon_species_types (id, code, display_name, sort_order) VALUES
    ('pst-normal', 'normal', 'Normal', 1),
    ('pst-fire', 'fire', 'Fire', 2),
    ('pst-water', 'water', 'Water', 3),
    ('pst-electric', 'electric', 'Electric', 4),
    ('pst-grass', 'grass', 'Grass', 5),
    ('pst-ice', 'ice', 'Ice', 6),
    ('pst-fighting', 'fighting', 'Fighting', 7),
    ('pst-poison', 'poison', 'Poison', 8),
    ('pst-ground', 'ground', 'Ground', 9),
    ('pst-flying', 'flying', 'Flying', 10),
    ('pst-psychic', 'psychic', 'Psychic', 11),
    ('pst-bug', 'bug', 'Bug', 12),
    ('pst-rock', 'rock', 'Rock', 13),
    ('pst-ghost', 'ghost', 'Ghost', 14),
    ('pst-dragon', 'dragon', 'Dragon', 15),
    ('pst-dark', 'dark', 'Dark', 16),
    ('pst-steel', 'steel', 'Steel', 17),
    ('pst-fairy', 'fairy', 'Fairy', 18);

INSERT INTO variants (id, code, name, sort_order) VALUES
    ('var-normal', 'normal', 'Standard', 1),
    ('var-holo', 'holo', 'Holofoil', 2),
    ('var-reverse', 'reverse_holo', 'Reverse Holofoil', 3),
    ('var-first-edition', 'first_edition', 'First Edition', 4),
    ('var-unlimited', 'unlimited', 'Unlimited', 5),
    ('var-promo', 'promotional', 'Promotional', 6);

INSERT INTO card_mechanics (id, code, name, sort_order) VALUES
    ('mech-basic', 'basic', 'Basic', 1),
    ('mech-stage1', 'stage1', 'Stage 1', 2),
    ('mech-stage2', 'stage2', 'Stage 2', 3),
    ('mech-ex-dash', 'pokemon-ex', 'Pokémon-ex', 10),
    ('mech-ex', 'pokemon_ex', 'Pokémon ex', 11),
    ('mech-gx', 'pokemon-gx', 'Pokémon-GX', 12),
    ('mech-v', 'pokemon-v', 'Pokémon V', 13),
    ('mech-vmax', 'pokemon-vmax', 'Pokémon VMAX', 14),
    ('mech-vstar', 'pokemon-vstar', 'Pokémon VSTAR', 15),
    ('mech-tagteam', 'tag-team', 'TAG TEAM', 16),
    ('mech-radiant', 'radiant', 'Radiant', 17),
    ('mech-tera', 'tera', 'Tera', 18),
    ('mech-ancient', 'ancient', 'Ancient', 19),
    ('mech-future', 'future', 'Future', 20);

INSERT INTO conditions (id, code, name, sort_order) VALUES
    ('cond-mint', 'mint', 'Mint', 1),
    ('cond-near-mint', 'near_mint', 'Near Mint', 2),
    ('cond-lightly-played', 'lightly_played', 'Lightly Played', 3),
    ('cond-moderately-played', 'moderately_played', 'Moderately Played', 4),
    ('cond-heavily-played', 'heavily_played', 'Heavily Played', 5),
    ('cond-damaged', 'damaged', 'Damaged', 6);

INSERT INTO grading_companies (id, code, name) VALUES
    ('grade-psa', 'psa', 'PSA'),
    ('grade-cgc', 'cgc', 'CGC'),
    ('grade-bgs', 'bgs', 'BGS');

INSERT INTO marketplaces (id, code, name, base_url, search_url_template) VALUES
    ('mkt-tcgplayer', 'tcgplayer', 'TCGplayer', 'https://www.tcgplayer.com',
     'https://www.tcgplayer.com/search/pokemon/product?q={query}'),
    ('mkt-cardmarket', 'cardmarket', 'Cardmarket', 'https://www.cardmarket.com',
     'https://www.cardmarket.com/en/Pokemon/Products/Search?searchString={query}'),
    ('mkt-ebay', 'ebay', 'eBay', 'https://www.ebay.com',
     'https://www.ebay.com/sch/i.html?_nkw={query}'),
    ('mkt-pricecharting', 'pricecharting', 'PriceCharting', 'https://www.pricecharting.com',
     'https://www.pricecharting.com/search-products?q={query}&type=pokemon');
