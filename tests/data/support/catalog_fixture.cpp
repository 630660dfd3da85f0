/*
 * Fills a database with a small, fixed card catalog that tests share and whose ids and values they
 * rely on. Three SQL scripts insert the lookup rows, then the cards, then everything attached to
 * cards, including a few collection items and one wishlist entry. fillSmallCatalog runs them in
 * that order, has CatalogStore repair the search index, and restores the species links which that
 * repair changes. CatalogFixture wraps this in a database of its own, and addBaseSetCharmanderLine
 * adds two further cards for tests that need a full evolution line.
 */
#include "data/support/catalog_fixture.h"

#include "data/stores/catalog/catalog_store.h"

namespace tessavane::testing {
namespace {

// Rows that cards refer to, with parents ahead of children: series before sets, and each species
// before the one that evolves from it. Set sv03 has an override with another name, a release date
// one day later and an official count of 230 instead of 197, while its NULL series and logo
// override nothing. The user set leaves counts, dates and legality NULL, to cover sets with little
// data. There is no Grass type here, although one card is weak to it. A doubled quote, as in
// Farfetch''d, is SQL's way to write one apostrophe.
constexpr const char* lookupRows = R"SQL(
INSERT INTO series (id, provider, provider_series_id, name, abbreviation, logo_remote_url, start_date, language)
VALUES
    ('series.tcgdex.base', 'tcgdex', 'base', 'Base', 'BS', 'https://assets.tcgdex.net/en/base/logo', '1999-01-09', 'en'),
    ('series.tcgdex.sv', 'tcgdex', 'sv', 'Scarlet & Violet', 'SV', NULL, '2023-03-31', 'en'),
    ('series.user.my-binders', 'user', 'my-binders', 'My Binders', NULL, NULL, NULL, 'en');

INSERT INTO sets (id, provider, provider_set_id, series_id, name, printed_name, abbreviation, set_code,
                  logo_remote_url, symbol_remote_url, release_date, official_card_count, total_known_card_count,
                  language, standard_legal, expanded_legal, unlimited_legal)
VALUES
    ('set.tcgdex.base1', 'tcgdex', 'base1', 'series.tcgdex.base', 'Base Set', 'Base', 'BS', 'BS',
     'https://assets.tcgdex.net/en/base/base1/logo', 'https://assets.tcgdex.net/univ/base/base1/symbol',
     '1999-01-09', 102, 102, 'en', 0, 0, 1),
    ('set.tcgdex.base2', 'tcgdex', 'base2', 'series.tcgdex.base', 'Jungle', NULL, 'JU', 'JU', NULL, NULL,
     '1999-06-16', 64, 64, 'en', 0, 0, 1),
    ('set.tcgdex.sv01', 'tcgdex', 'sv01', 'series.tcgdex.sv', 'Scarlet & Violet', NULL, 'SVI', 'SVI', NULL, NULL,
     '2023-03-31', 198, 258, 'en', 1, 1, 1),
    ('set.tcgdex.sv03', 'tcgdex', 'sv03', 'series.tcgdex.sv', 'Obsidian Flames', NULL, 'OBF', 'OBF', NULL, NULL,
     '2023-08-11', 197, 230, 'en', 1, 1, 1),
    ('set.user.binder-finds', 'user', 'binder-finds', 'series.user.my-binders', 'Binder Finds', NULL, NULL, NULL,
     NULL, NULL, NULL, NULL, NULL, 'en', NULL, NULL, NULL);

INSERT INTO set_overrides (set_id, name, printed_name, series_id, release_date, official_card_count,
                           local_logo_relative_path, updated_at)
VALUES ('set.tcgdex.sv03', 'Flames of Obsidian', 'OBF', NULL, '2023-08-12', 230, NULL, '2024-02-01T00:00:00.000Z');

INSERT INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) VALUES
    ('tcgtype.tcgdex.colorless', 'tcgdex', 'Colorless', 'Colorless', 'colorless', 1),
    ('tcgtype.tcgdex.fire', 'tcgdex', 'Fire', 'Fire', 'fire', 3),
    ('tcgtype.tcgdex.water', 'tcgdex', 'Water', 'Water', 'water', 4),
    ('tcgtype.tcgdex.lightning', 'tcgdex', 'Lightning', 'Lightning', 'lightning', 5),
    ('tcgtype.tcgdex.psychic', 'tcgdex', 'Psychic', 'Psychic', 'psychic', 6),
    ('tcgtype.tcgdex.fighting', 'tcgdex', 'Fighting', 'Fighting', 'fighting', 7),
    ('tcgtype.tcgdex.darkness', 'tcgdex', 'Darkness', 'Darkness', 'darkness', 8);

INSERT INTO rarities (id, provider, provider_rarity_id, name, code, sort_order) VALUES
    ('rarity.tcgdex.common', 'tcgdex', 'Common', 'Common', 'common', 1),
    ('rarity.tcgdex.uncommon', 'tcgdex', 'Uncommon', 'Uncommon', 'uncommon', 2),
    ('rarity.tcgdex.rare-holo', 'tcgdex', 'Rare Holo', 'Rare Holo', 'rare-holo', 4),
    ('rarity.tcgdex.double-rare', 'tcgdex', 'Double Rare', 'Double Rare', 'double-rare', 6);

INSERT INTO artists (id, provider, provider_artist_id, name) VALUES
    ('artist.tcgdex.mitsuhiro-arita', 'tcgdex', 'Mitsuhiro Arita', 'Mitsuhiro Arita'),
    ('artist.tcgdex.ken-sugimori', 'tcgdex', 'Ken Sugimori', 'Ken Sugimori'),
    ('artist.tcgdex.5ban-graphics', 'tcgdex', '5ban Graphics', '5ban Graphics');

INSERT INTO regulation_marks (id, code, name) VALUES ('reg.g', 'G', 'G'), ('reg.h', 'H', 'H');

INSERT INTO pokemon (id, national_pokedex_id, name, generation, evolves_from_id, metadata_source, created_at, updated_at)
VALUES
    ('pokemon.national.004', 4, 'Charmander', 1, NULL, 'tcgdex', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('pokemon.national.005', 5, 'Charmeleon', 1, 'pokemon.national.004', 'tcgdex', '2024-01-01T00:00:00.000Z',
     '2024-01-01T00:00:00.000Z'),
    ('pokemon.national.006', 6, 'Charizard', 1, 'pokemon.national.005', 'tcgdex', '2024-01-01T00:00:00.000Z',
     '2024-01-01T00:00:00.000Z'),
    ('pokemon.national.025', 25, 'Pikachu', 1, NULL, 'tcgdex', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('pokemon.national.026', 26, 'Raichu', 1, 'pokemon.national.025', 'tcgdex', '2024-01-01T00:00:00.000Z',
     '2024-01-01T00:00:00.000Z'),
    ('pokemon.national.083', 83, 'Farfetch''d', 1, NULL, 'tcgdex', '2024-01-01T00:00:00.000Z',
     '2024-01-01T00:00:00.000Z'),
    ('pokemon.national.122', 122, 'Mr. Mime', 1, NULL, 'tcgdex', '2024-01-01T00:00:00.000Z',
     '2024-01-01T00:00:00.000Z'),
    ('pokemon.national.250', 250, 'Ho-Oh', 2, NULL, 'tcgdex', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('pokemon.national.772', 772, 'Type: Null', 7, NULL, 'tcgdex', '2024-01-01T00:00:00.000Z',
     '2024-01-01T00:00:00.000Z');

INSERT INTO pokemon_species_type_links (pokemon_id, species_type_id) VALUES
    ('pokemon.national.006', 'pst-fire'), ('pokemon.national.006', 'pst-flying'),
    ('pokemon.national.025', 'pst-electric'), ('pokemon.national.026', 'pst-electric');
)SQL";

// Columns: id, provider, provider id, set, name, number, printed number, set total, supertype, subtype, hp, stage,
// rarity, artist, regulation mark, rules, evolves from, retreat, release date, suffix, energy type, trainer type,
// standard legal, language.
constexpr const char* cardRows = R"SQL(
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, printed_number, set_total,
                   supertype, primary_subtype, hp, stage, rarity_id, illustrator_id, regulation_mark_id, rules_text,
                   flavor_text, evolves_from, retreat_cost, release_date, suffix, energy_type, trainer_type,
                   standard_legal, expanded_legal, is_hydrated, language, primary_image_id, created_at, updated_at)
VALUES
    ('card.tcgdex.base1-4', 'tcgdex', 'base1-4', 'set.tcgdex.base1', 'Charizard', '4', '4/102', 102, 'Pokemon',
     'Stage 2', 120, 'Stage 2', 'rarity.tcgdex.rare-holo', 'artist.tcgdex.mitsuhiro-arita', NULL, NULL,
     'Spits fire that is hot enough to melt boulders.', 'Charmeleon', 3, '1999-01-09', NULL, NULL, NULL, 0, 0, 1, 'en',
     'card.tcgdex.base1-4.image.cardLarge', '2024-01-01T00:00:00.000Z', '2024-01-02T00:00:00.000Z'),
    ('card.tcgdex.base1-14', 'tcgdex', 'base1-14', 'set.tcgdex.base1', 'Raichu', '14', '14/102', 102, 'Pokemon',
     'Stage 1', 80, 'Stage 1', 'rarity.tcgdex.rare-holo', 'artist.tcgdex.ken-sugimori', NULL, NULL, NULL, 'Pikachu', 1,
     '1999-01-09', NULL, NULL, NULL, 0, 0, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base1-27', 'tcgdex', 'base1-27', 'set.tcgdex.base1', 'Farfetch''d', '27', '27/102', 102, 'Pokemon',
     'Basic', 50, 'Basic', 'rarity.tcgdex.uncommon', 'artist.tcgdex.ken-sugimori', NULL, NULL, NULL, NULL, 1,
     '1999-01-09', NULL, NULL, NULL, 0, 0, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base1-58', 'tcgdex', 'base1-58', 'set.tcgdex.base1', 'Pikachu', '58', '58/102', 102, 'Pokemon',
     'Basic', 40, 'Basic', 'rarity.tcgdex.common', 'artist.tcgdex.mitsuhiro-arita', NULL, NULL, NULL, NULL, 1,
     '1999-01-09', NULL, NULL, NULL, 0, 0, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base1-98', 'tcgdex', 'base1-98', 'set.tcgdex.base1', 'Basic Fire Energy', '98', '98/102', 102,
     'Energy', 'Basic', NULL, NULL, 'rarity.tcgdex.common', NULL, NULL, NULL, NULL, NULL, NULL, '1999-01-09', NULL,
     'Basic', NULL, 0, 0, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base2-6', 'tcgdex', 'base2-6', 'set.tcgdex.base2', 'Mr. Mime', '6', '6/64', 64, 'Pokemon', 'Basic',
     40, 'Basic', 'rarity.tcgdex.rare-holo', 'artist.tcgdex.ken-sugimori', NULL, NULL, NULL, NULL, 1, '1999-06-16',
     NULL, NULL, NULL, 0, 0, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.sv01-062', 'tcgdex', 'sv01-062', 'set.tcgdex.sv01', 'Pikachu', '062', '062/198', 198, 'Pokemon',
     'Basic', 70, 'Basic', 'rarity.tcgdex.common', 'artist.tcgdex.5ban-graphics', 'reg.g', NULL, NULL, NULL, 1,
     '2023-03-31', NULL, NULL, NULL, 1, 1, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.sv01-150', 'tcgdex', 'sv01-150', 'set.tcgdex.sv01', 'Farfetch’d', '150', '150/198', 198, 'Pokemon',
     'Basic', 80, 'Basic', 'rarity.tcgdex.common', 'artist.tcgdex.5ban-graphics', 'reg.g', NULL, NULL, NULL, 1,
     '2023-03-31', NULL, NULL, NULL, 1, 1, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.sv01-160', 'tcgdex', 'sv01-160', 'set.tcgdex.sv01', 'Type: Null', '160', '160/198', 198, 'Pokemon',
     'Basic', 110, 'Basic', 'rarity.tcgdex.uncommon', 'artist.tcgdex.5ban-graphics', 'reg.g', NULL, NULL, NULL, 2,
     '2023-03-31', NULL, NULL, NULL, 1, 1, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.sv01-189', 'tcgdex', 'sv01-189', 'set.tcgdex.sv01', 'Professor''s Research', '189', '189/198', 198,
     'Trainer', 'Supporter', NULL, NULL, 'rarity.tcgdex.uncommon', 'artist.tcgdex.5ban-graphics', 'reg.g',
     'Discard your hand and draw 7 cards.', NULL, NULL, NULL, '2023-03-31', NULL, NULL, 'Supporter', 1, 1, 1, 'en',
     NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.sv03-030', 'tcgdex', 'sv03-030', 'set.tcgdex.sv03', 'Ho-Oh', '030', '030/197', 197, 'Pokemon', 'Basic',
     130, 'Basic', 'rarity.tcgdex.uncommon', 'artist.tcgdex.5ban-graphics', 'reg.g', NULL, NULL, NULL, 2,
     '2023-08-11', NULL, NULL, NULL, 1, 1, 1, 'en', NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.sv03-125', 'tcgdex', 'sv03-125', 'set.tcgdex.sv03', 'Charizard ex', '125', '125/197', 197,
     'Pokemon', 'Stage 2', 330, 'Stage 2', 'rarity.tcgdex.double-rare', 'artist.tcgdex.5ban-graphics', 'reg.g', NULL,
     NULL, 'Charmeleon', 2, '2023-08-11', 'ex', NULL, NULL, 1, 1, 1, 'en', NULL, '2024-01-01T00:00:00.000Z',
     '2024-01-03T00:00:00.000Z'),
    ('card.user.binder-1', 'user', 'binder-1', 'set.user.binder-finds', 'Pikachu', '1', NULL, NULL, 'Pokemon', 'Basic',
     60, 'Basic', NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, 0, 'ja', NULL,
     '2024-01-05T00:00:00.000Z', '2024-01-05T00:00:00.000Z');
)SQL";

// Rows that hang on the cards. Charizard base1-4 is the fullest example, with an attack, an
// ability, a weakness, a resistance, two variants and two images. The Grass weakness of sv03-125
// has a name but a NULL type id, so readers must cope with a weakness that links to no type.
// Energy and trainer cards get no row in card_types. Where an attack has cost rows, their
// quantities add up to its converted cost: Thunder Jolt is 1 Lightning plus 1 Colorless, so 2.
// Agility has a converted cost of 3 and no cost rows.
constexpr const char* relationshipRows = R"SQL(
INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES
    ('card.tcgdex.base1-4', 'pokemon.national.006', 0),
    ('card.tcgdex.base1-14', 'pokemon.national.026', 0),
    ('card.tcgdex.base1-27', 'pokemon.national.083', 0),
    ('card.tcgdex.base1-58', 'pokemon.national.025', 0),
    ('card.tcgdex.base2-6', 'pokemon.national.122', 0),
    ('card.tcgdex.sv01-062', 'pokemon.national.025', 0),
    ('card.tcgdex.sv01-150', 'pokemon.national.083', 0),
    ('card.tcgdex.sv01-160', 'pokemon.national.772', 0),
    ('card.tcgdex.sv03-030', 'pokemon.national.250', 0),
    ('card.tcgdex.sv03-125', 'pokemon.national.006', 0),
    ('card.user.binder-1', 'pokemon.national.025', 0);

INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES
    ('card.tcgdex.base1-4', 'tcgtype.tcgdex.fire', 0),
    ('card.tcgdex.base1-14', 'tcgtype.tcgdex.lightning', 0),
    ('card.tcgdex.base1-27', 'tcgtype.tcgdex.colorless', 0),
    ('card.tcgdex.base1-58', 'tcgtype.tcgdex.lightning', 0),
    ('card.tcgdex.base2-6', 'tcgtype.tcgdex.psychic', 0),
    ('card.tcgdex.sv01-062', 'tcgtype.tcgdex.lightning', 0),
    ('card.tcgdex.sv01-150', 'tcgtype.tcgdex.colorless', 0),
    ('card.tcgdex.sv01-160', 'tcgtype.tcgdex.colorless', 0),
    ('card.tcgdex.sv03-030', 'tcgtype.tcgdex.fire', 0),
    ('card.tcgdex.sv03-125', 'tcgtype.tcgdex.darkness', 0),
    ('card.user.binder-1', 'tcgtype.tcgdex.lightning', 0);

INSERT INTO card_subtypes (id, card_id, name, display_order) VALUES
    ('card.tcgdex.base1-4.subtype.0', 'card.tcgdex.base1-4', 'Stage 2', 0),
    ('card.tcgdex.sv03-125.subtype.0', 'card.tcgdex.sv03-125', 'Stage 2', 0),
    ('card.tcgdex.sv03-125.subtype.1', 'card.tcgdex.sv03-125', 'ex', 1),
    ('card.tcgdex.sv01-189.subtype.0', 'card.tcgdex.sv01-189', 'Supporter', 0);

INSERT INTO card_mechanic_links (card_id, mechanic_id) VALUES
    ('card.tcgdex.base1-4', 'mech-stage2'), ('card.tcgdex.sv03-125', 'mech-ex');

INSERT INTO card_attacks (id, card_id, name, text, damage, converted_energy_cost, display_order) VALUES
    ('card.tcgdex.base1-4.attack.0', 'card.tcgdex.base1-4', 'Fire Spin',
     'Discard 2 Energy cards attached to Charizard in order to use this attack.', '100', 4, 0),
    ('card.tcgdex.base1-58.attack.0', 'card.tcgdex.base1-58', 'Gnaw', NULL, '10', 1, 0),
    ('card.tcgdex.base1-58.attack.1', 'card.tcgdex.base1-58', 'Thunder Jolt',
     'Flip a coin. If tails, Pikachu does 10 damage to itself.', '30', 2, 1),
    ('card.tcgdex.base1-14.attack.0', 'card.tcgdex.base1-14', 'Agility', NULL, '20', 3, 0),
    ('card.tcgdex.sv03-125.attack.0', 'card.tcgdex.sv03-125', 'Burning Darkness', NULL, '180+', 2, 0),
    ('card.tcgdex.sv03-030.attack.0', 'card.tcgdex.sv03-030', 'Sacred Fire', NULL, '120', 3, 0);

INSERT INTO card_attack_costs (id, attack_id, tcg_type_id, energy_name, quantity, display_order) VALUES
    ('card.tcgdex.base1-4.attack.0.cost.0', 'card.tcgdex.base1-4.attack.0', 'tcgtype.tcgdex.fire', 'Fire', 4, 0),
    ('card.tcgdex.base1-58.attack.0.cost.0', 'card.tcgdex.base1-58.attack.0', 'tcgtype.tcgdex.colorless', 'Colorless',
     1, 0),
    ('card.tcgdex.base1-58.attack.1.cost.0', 'card.tcgdex.base1-58.attack.1', 'tcgtype.tcgdex.lightning', 'Lightning',
     1, 0),
    ('card.tcgdex.base1-58.attack.1.cost.1', 'card.tcgdex.base1-58.attack.1', 'tcgtype.tcgdex.colorless', 'Colorless',
     1, 1),
    ('card.tcgdex.sv03-125.attack.0.cost.0', 'card.tcgdex.sv03-125.attack.0', 'tcgtype.tcgdex.fire', 'Fire', 2, 0),
    ('card.tcgdex.sv03-030.attack.0.cost.0', 'card.tcgdex.sv03-030.attack.0', 'tcgtype.tcgdex.fire', 'Fire', 3, 0);

INSERT INTO card_abilities (id, card_id, name, type, text, display_order) VALUES
    ('card.tcgdex.base1-4.ability.0', 'card.tcgdex.base1-4', 'Energy Burn', 'Pokemon Power',
     'As often as you like during your turn, you may turn all Energy attached to Charizard into Fire Energy.', 0),
    ('card.tcgdex.sv03-125.ability.0', 'card.tcgdex.sv03-125', 'Infernal Reign', 'Ability',
     'When you play this Pokemon from your hand to evolve, you may search your deck for up to 3 Basic Fire Energy.',
     0);

INSERT INTO card_weaknesses (id, card_id, tcg_type_id, type_name, value, display_order) VALUES
    ('card.tcgdex.base1-4.weakness.0', 'card.tcgdex.base1-4', 'tcgtype.tcgdex.water', 'Water', '×2', 0),
    ('card.tcgdex.base1-58.weakness.0', 'card.tcgdex.base1-58', 'tcgtype.tcgdex.fighting', 'Fighting', '×2', 0),
    ('card.tcgdex.sv03-125.weakness.0', 'card.tcgdex.sv03-125', NULL, 'Grass', '×2', 0);

INSERT INTO card_resistances (id, card_id, tcg_type_id, type_name, value, display_order) VALUES
    ('card.tcgdex.base1-4.resistance.0', 'card.tcgdex.base1-4', 'tcgtype.tcgdex.fighting', 'Fighting', '-30', 0);

INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, is_default, created_at) VALUES
    ('card.tcgdex.base1-4.variant.holo', 'card.tcgdex.base1-4', 'tcgdex', 'holo', 'Holofoil', 1,
     '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base1-4.variant.first_edition', 'card.tcgdex.base1-4', 'tcgdex', 'first_edition', 'First Edition',
     0, '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base1-58.variant.normal', 'card.tcgdex.base1-58', 'tcgdex', 'normal', 'Standard', 1,
     '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.sv01-062.variant.normal', 'card.tcgdex.sv01-062', 'tcgdex', 'normal', 'Standard', 1,
     '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.sv01-062.variant.reverse', 'card.tcgdex.sv01-062', 'tcgdex', 'reverse', 'Reverse Holofoil', 0,
     '2024-01-01T00:00:00.000Z');

INSERT INTO card_variant_attributes (card_variant_id, variant_id) VALUES
    ('card.tcgdex.base1-4.variant.holo', 'var-holo'),
    ('card.tcgdex.base1-4.variant.first_edition', 'var-first-edition'),
    ('card.tcgdex.base1-58.variant.normal', 'var-normal'),
    ('card.tcgdex.sv01-062.variant.normal', 'var-normal'),
    ('card.tcgdex.sv01-062.variant.reverse', 'var-reverse');

INSERT INTO card_images (id, card_id, set_id, kind, provider, remote_url, local_relative_path, created_at, updated_at)
VALUES
    ('card.tcgdex.base1-4.image.cardSmall', 'card.tcgdex.base1-4', NULL, 'cardSmall', 'tcgdex',
     'https://assets.tcgdex.net/en/base/base1/4/low.webp', NULL, '2024-01-01T00:00:00.000Z',
     '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base1-4.image.cardLarge', 'card.tcgdex.base1-4', NULL, 'cardLarge', 'tcgdex',
     'https://assets.tcgdex.net/en/base/base1/4/high.webp', 'Images/Cards/card.tcgdex.base1-4/large.webp',
     '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base1-58.image.cardSmall', 'card.tcgdex.base1-58', NULL, 'cardSmall', 'tcgdex',
     'https://assets.tcgdex.net/en/base/base1/58/low.webp', NULL, '2024-01-01T00:00:00.000Z',
     '2024-01-01T00:00:00.000Z');

INSERT INTO collection_items (id, card_id, card_variant_id, quantity, is_for_trade, created_at, updated_at) VALUES
    ('item-charizard-1', 'card.tcgdex.base1-4', 'card.tcgdex.base1-4.variant.holo', 1, 1, '2024-03-01T00:00:00.000Z',
     '2024-03-01T00:00:00.000Z'),
    ('item-charizard-2', 'card.tcgdex.base1-4', 'card.tcgdex.base1-4.variant.first_edition', 1, 0,
     '2024-03-02T00:00:00.000Z', '2024-03-02T00:00:00.000Z'),
    ('item-pikachu-1', 'card.tcgdex.base1-58', NULL, 1, 0, '2024-03-03T00:00:00.000Z', '2024-03-03T00:00:00.000Z');

INSERT INTO wishlist_items (id, wishlist_id, card_id, priority, created_at) VALUES
    ('wish-mr-mime', 'wishlist-default', 'card.tcgdex.base2-6', 'high', '2024-03-04T00:00:00.000Z');
)SQL";

} // namespace

// Expects a database that is open, has its schema and does not hold this catalog yet. The scripts
// use plain INSERT with fixed ids, so a second call on the same database would try to add the same
// rows again. Tests count these rows and name their ids; a card, item or wishlist entry added here
// can change expected results in tests that never mention it.
void fillSmallCatalog(SQLiteDatabase& database)
{
    // The three scripts are committed together, so a script that fails does not leave half a
    // catalog behind. Their order follows the references: cards name sets, rarities, artists and
    // regulation marks, and the attached rows name cards. One reference points forward:
    // Charizard's primary_image_id names an image that the third script inserts, so it has no
    // target until then.
    database.transaction([&] {
        // Besides the catalog's lookup tables, this script links species to types such as
        // pst-fire, which it does not insert itself.
        database.execute(lookupRows);
        // Thirteen cards, picked for their differences. Pikachu appears three times: in an old
        // set, in a new one, and as a user card in Japanese that is not hydrated and has no
        // printed number. Farfetch'd is spelled with a straight apostrophe in base1 and a curly
        // one in sv01, so name searches meet both. Collector numbers are text and keep their
        // zeros, as 062 and 030 do. The sv03 cards keep the set total 197 and the original release
        // date, not the values from the set override.
        database.execute(cardRows);
        // Also adds the user's own data: three collection items covering two cards. The two
        // Charizard copies differ in variant and the first is for trade, while the Pikachu copy
        // names no variant although its card has one. The single wishlist entry is for Mr. Mime,
        // which is not in the collection, so owned and wanted cards do not overlap.
        database.execute(relationshipRows);
    });
    // The rows above were written with plain SQL and not through the store, so the search index is
    // brought up to date here. It has to come after the transaction, when the cards are there to
    // be indexed, and before the updates below, since it would undo them. For example, Charizard's
    // card names Charmeleon as its earlier stage, but no card of that name exists to derive the
    // species link from.
    CatalogStore(database).repairEmptyCardsSearchIndex();
    // The repair also rebuilds evolution links from card facts; the fixture has no Charmeleon card, so the
    // species chain it declares is put back for the tests that read it.
    database.execute("UPDATE pokemon SET evolves_from_id = 'pokemon.national.004' WHERE id = 'pokemon.national.005';"
                     "UPDATE pokemon SET evolves_from_id = 'pokemon.national.005' WHERE id = 'pokemon.national.006';"
                     "UPDATE pokemon SET evolves_from_id = 'pokemon.national.025' WHERE id = 'pokemon.national.026';");
}

// The database file lives inside the temporary folder, so m_folder has to be constructed before
// m_database and outlive it. The fixture is the sole owner of the database: references taken from
// it end with the fixture, and two fixtures in one test do not see each other's rows.
CatalogFixture::CatalogFixture()
    : m_database(std::make_unique<SQLiteDatabase>(m_folder / "catalog.sqlite"))
{
    // The connection must be open before the schema can be created through it.
    m_database->open();
    // Creates the tables that the scripts insert into. The scripts also use ids they do not
    // insert, such as wishlist-default, var-holo and mech-ex, so the schema step has to come
    // before the fill.
    m_database->ensureSchema("1.0.0");
    // After this the fixture is ready to use; a test that needs other data changes the rows
    // through the database afterwards, as the wishlist tests do when they empty wishlist_items.
    fillSmallCatalog(*m_database);
}

// Call this after fillSmallCatalog, which provides the Base Set and the two species that the new
// rows refer to. With these cards the Base Set holds the whole line of Charmander, Charmeleon and
// Charizard, each later card naming the one before it in evolves_from. Without them the line has
// its species rows but just the last card. It is kept apart from the small catalog so that tests
// relying on the smaller set of cards are not affected.
void addBaseSetCharmanderLine(SQLiteDatabase& database)
{
    // Both statements go in one call, cards first, because the card_pokemon rows name them. The
    // cards are dated 2024-02-01, later than every card of the small catalog, so they come first
    // where cards are sorted by newest. Columns such as hp, rarity and printed number are left out
    // and take their schema defaults. The species rows are not touched, so the evolution links
    // that fillSmallCatalog restored remain as they are.
    database.execute(
        "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, supertype, stage, "
        "evolves_from, is_hydrated, created_at, updated_at) VALUES "
        "('card.tcgdex.base1-46', 'tcgdex', 'base1-46', 'set.tcgdex.base1', 'Charmander', '46', 'Pokemon', 'Basic', "
        "NULL, 1, '2024-02-01T00:00:00.000Z', '2024-02-01T00:00:00.000Z'), "
        "('card.tcgdex.base1-24', 'tcgdex', 'base1-24', 'set.tcgdex.base1', 'Charmeleon', '24', 'Pokemon', 'Stage 1', "
        "'Charmander', 1, '2024-02-01T00:00:00.000Z', '2024-02-01T00:00:00.000Z');"
        "INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES "
        "('card.tcgdex.base1-46', 'pokemon.national.004', 0), ('card.tcgdex.base1-24', 'pokemon.national.005', 0);");
}

} // namespace tessavane::testing
