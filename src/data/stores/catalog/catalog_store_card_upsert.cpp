/*
 * Turns an ingested card record into database rows: lookup rows first, then the card itself, then
 * its types or relationships, images, variants and gameplay identity. Row ids are built from the
 * provider and the record's own keys, so writing a record again updates the same rows. Most
 * optional card columns keep their stored value when the record has none. Once the card is
 * written, its folded names and, on request, its full-text row are refreshed, and that row has to
 * sit at the card's rowid. Both the single and the batch path note whether a card was stored
 * before writing it, because the index step needs that answer.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog/cards_search_index_sql.h"
#include "data/stores/catalog/catalog_ingest_statements.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_family.h"
#include "models/catalog/foil_type.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/decks/gameplay_identity.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

namespace tessavane {
namespace {

// The ids of the lookup rows a card points at, each empty when the record lacks the value. The
// same ids go into the lookup tables and into the card row, so the two cannot disagree.
struct LookupKeys {
    std::optional<std::string> rarity;
    std::optional<std::string> artist;
    std::optional<std::string> regulationMark;
};

// Builds the ids without touching the database. For a provider "p" and a rarity whose slug is "x",
// the id is "rarity.p.x", so equal names from two providers stay separate rows.
LookupKeys lookupKeys(const CatalogIngestCard& card, std::string_view provider)
{
    LookupKeys keys;
    const std::string providerPart(provider);
    if (card.rarity) {
        keys.rarity = "rarity." + providerPart + "." + CatalogRowKeys::slug(*card.rarity);
    }
    if (card.illustrator) {
        keys.artist = "artist." + providerPart + "." + CatalogRowKeys::slug(*card.illustrator);
    }
    // Unlike the other two, this id leaves the provider out: the same mark from several providers
    // shares one row.
    if (card.regulationMark) {
        keys.regulationMark = "reg." + CatalogRowKeys::slug(*card.regulationMark);
    }
    return keys;
}

// Adds the lookup rows that do not exist yet; it runs before the card row that stores their ids.
// An existing row is ignored rather than updated, so its name and sort order survive later
// records.
void writeLookupRows(CatalogIngestStatements& statements, const CatalogIngestCard& card, const LookupKeys& keys,
                     std::string_view provider)
{
    // The key is set only when the record has a rarity, which is why the optional can be
    // dereferenced in the binding. The artist and the regulation mark below rely on the same
    // pairing.
    if (keys.rarity && statements.isFirstWrite(*keys.rarity)) {
        statements.run("INSERT OR IGNORE INTO rarities (id, provider, provider_rarity_id, name, code, sort_order) "
                       "VALUES (?, ?, ?, ?, ?, 999);",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, *keys.rarity, provider, *card.rarity, *card.rarity,
                                   CatalogRowKeys::slug(*card.rarity));
                       });
    }
    if (keys.artist && statements.isFirstWrite(*keys.artist)) {
        statements.run("INSERT OR IGNORE INTO artists (id, provider, provider_artist_id, name) VALUES (?, ?, ?, ?);",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, *keys.artist, provider, *card.illustrator, *card.illustrator);
                       });
    }
    if (keys.regulationMark && statements.isFirstWrite(*keys.regulationMark)) {
        statements.run("INSERT OR IGNORE INTO regulation_marks (id, code, name) VALUES (?, ?, ?);",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, *keys.regulationMark, *card.regulationMark, *card.regulationMark);
                       });
    }
}

// The query result is an optional around an optional: the outer one is empty when the set has no
// row, the inner one when the column is NULL. Both come back as no count.
std::optional<std::int64_t> storedOfficialCardCount(CatalogIngestStatements& statements, const SetID& setID)
{
    const auto stored = statements.queryOne(
        "SELECT official_card_count FROM sets WHERE id = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, setID.rawValue()); },
        [](SQLiteStatement& row) { return row.optionalInt64(0); });
    return stored.value_or(std::nullopt);
}

// A missing language keeps the stored one; a new row gets "en".
constexpr std::string_view upsertCardSQL = R"SQL(
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, printed_name, collector_number,
                   printed_number, set_total, supertype, hp, stage, rarity_id, illustrator_id, regulation_mark_id,
                   flavor_text, rules_text, evolves_from, retreat_cost, release_date, provider_raw_json, is_hydrated,
                   created_at, updated_at, last_synchronized_at, suffix, energy_type, trainer_type, standard_legal,
                   expanded_legal, level, language, primary_subtype)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23,
        ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, COALESCE(?32, 'en'), ?33)
ON CONFLICT(id) DO UPDATE SET
    name = excluded.name,
    printed_name = excluded.printed_name,
    collector_number = excluded.collector_number,
    printed_number = excluded.printed_number,
    set_total = COALESCE(excluded.set_total, cards.set_total),
    supertype = COALESCE(excluded.supertype, cards.supertype),
    hp = COALESCE(excluded.hp, cards.hp),
    stage = COALESCE(excluded.stage, cards.stage),
    rarity_id = COALESCE(excluded.rarity_id, cards.rarity_id),
    illustrator_id = COALESCE(excluded.illustrator_id, cards.illustrator_id),
    regulation_mark_id = COALESCE(excluded.regulation_mark_id, cards.regulation_mark_id),
    flavor_text = COALESCE(excluded.flavor_text, cards.flavor_text),
    rules_text = COALESCE(excluded.rules_text, cards.rules_text),
    evolves_from = COALESCE(excluded.evolves_from, cards.evolves_from),
    retreat_cost = COALESCE(excluded.retreat_cost, cards.retreat_cost),
    release_date = COALESCE(excluded.release_date, cards.release_date),
    provider_raw_json = COALESCE(excluded.provider_raw_json, cards.provider_raw_json),
    is_hydrated = CASE WHEN excluded.is_hydrated = 1 THEN 1 ELSE cards.is_hydrated END,
    updated_at = excluded.updated_at,
    last_synchronized_at = excluded.last_synchronized_at,
    suffix = COALESCE(excluded.suffix, cards.suffix),
    energy_type = COALESCE(excluded.energy_type, cards.energy_type),
    trainer_type = COALESCE(excluded.trainer_type, cards.trainer_type),
    standard_legal = COALESCE(excluded.standard_legal, cards.standard_legal),
    expanded_legal = COALESCE(excluded.expanded_legal, cards.expanded_legal),
    level = COALESCE(excluded.level, cards.level),
    language = COALESCE(?32, cards.language),
    primary_subtype = COALESCE(excluded.primary_subtype, cards.primary_subtype);)SQL";

// Inserts the card or merges it into the stored row. On a conflict the set, the provider columns
// and created_at are not touched, the names and numbers are overwritten, and most other columns
// change only where the record has a value.
void writeCardRow(CatalogIngestStatements& statements, const CatalogIngestCard& card, const std::string& cardKey,
                  const SetID& setID, std::string_view provider, std::optional<std::int64_t> setTotal,
                  const LookupKeys& keys, const std::string& now)
{
    statements.run(upsertCardSQL, [&](SQLiteStatement& statement) {
        // The values must follow ?1 to ?33 in order. The name fills both name and printed_name,
        // the local id both number columns, and now the three timestamps. The language goes in as
        // it is, since the update branch reads ?32 itself: excluded.language would already hold
        // the "en" default and overwrite a stored language.
        bindAll(statement, cardKey, provider, card.providerID, setID.rawValue(), card.name, card.name, card.localID,
                card.localID, setTotal, card.category, card.hp, card.stage, keys.rarity, keys.artist,
                keys.regulationMark, card.description, card.rulesText, card.evolveFrom, card.retreat,
                ISO8601::calendarString(card.releaseDate), card.rawJSON, card.isFullyHydrated, now, now, now,
                card.suffix, card.energyType, card.trainerType, card.standardLegal, card.expandedLegal, card.level,
                card.language, card.primarySubtype);
    });
}

// The file columns are inserted as NULL, so on a conflict each COALESCE falls back on the stored
// path, checksum, size and type.
constexpr std::string_view upsertImageSQL = R"SQL(
INSERT INTO card_images (id, card_id, set_id, kind, provider, remote_url, local_relative_path, checksum_sha256, width,
                         height, mime_type, created_at, updated_at)
VALUES (?, ?, NULL, ?, ?, ?, NULL, NULL, NULL, NULL, NULL, ?, ?)
ON CONFLICT(id) DO UPDATE SET
    remote_url = excluded.remote_url,
    updated_at = excluded.updated_at,
    local_relative_path = COALESCE(excluded.local_relative_path, card_images.local_relative_path),
    checksum_sha256 = COALESCE(excluded.checksum_sha256, card_images.checksum_sha256),
    width = COALESCE(excluded.width, card_images.width),
    height = COALESCE(excluded.height, card_images.height),
    mime_type = COALESCE(excluded.mime_type, card_images.mime_type);)SQL";

// A downloaded file stays registered: only the address and the update time change.
void upsertCardImages(CatalogIngestStatements& statements, const CardID& cardID, const CatalogIngestCard& card,
                      const std::string& baseURL, std::string_view provider)
{
    // A size without its own address uses the base address, so both rows are written either way.
    // The large image has to stay last, because the loop leaves its key for the primary image.
    const std::pair<const char*, std::string> rows[] = {
        {"cardSmall", card.artwork.small.value_or(baseURL)},
        {"cardLarge", card.artwork.large.value_or(baseURL)},
    };
    std::string largeKey;
    for (const auto& [kind, url] : rows) {
        const auto key = cardID.rawValue() + ".image." + kind;
        const auto now = ISO8601::nowString();
        statements.run(upsertImageSQL, [&](SQLiteStatement& statement) {
            bindAll(statement, key, cardID.rawValue(), kind, provider, url, now, now);
        });
        // Overwritten on each pass; after the loop it is the key of the last row, "cardLarge".
        largeKey = key;
    }
    // Comes after the image rows, so the id it stores already exists in card_images.
    statements.run("UPDATE cards SET primary_image_id = ? WHERE id = ?",
                   [&](SQLiteStatement& statement) { bindAll(statement, largeKey, cardID.rawValue()); });
}

// One printable finish or edition. The provider key becomes part of the row id, and the variant id
// links the row to its attribute. The views point at string literals, so copies of the struct stay
// valid.
struct PrintVariant {
    std::string_view providerKey;
    std::string_view variantID;
    std::string_view displayName;
};

constexpr PrintVariant standardVariant{"normal", "var-normal", "Standard"};
constexpr PrintVariant holofoilVariant{"holo", "var-holo", "Holofoil"};
constexpr PrintVariant reverseVariant{"reverse", "var-reverse", "Reverse Holofoil"};
constexpr PrintVariant firstEditionVariant{"first_edition", "var-first-edition", "First Edition"};
constexpr PrintVariant promoVariant{"promotional", "var-promo", "Promotional"};

// Maps a foil type to its fixed variant row data.
PrintVariant printVariant(FoilType type)
{
    switch (type) {
    case FoilType::standard:
        return standardVariant;
    case FoilType::holofoil:
        return holofoilVariant;
    case FoilType::reverseHolofoil:
        return reverseVariant;
    }
    // Reached only by a value outside the listed enumerators, which then counts as standard.
    return standardVariant;
}

// Lists the variants to write. The order matters: upsertCardVariants takes the first entry as the
// candidate for the default, and the foil types come ahead of first edition and promo.
std::vector<PrintVariant> printVariants(const CatalogIngestVariants& flags)
{
    std::vector<PrintVariant> variants;
    for (const auto type : availableFoilTypes(flags)) {
        variants.push_back(printVariant(type));
    }
    if (flags.firstEdition) {
        variants.push_back(firstEditionVariant);
    }
    if (flags.promo) {
        variants.push_back(promoVariant);
    }
    // A card that names no finish is offered in all three.
    if (!flags.normal && !flags.holo && !flags.reverse) {
        // Added at the end, after any first-edition or promo entry, so such an entry keeps its
        // place before them.
        variants.insert(variants.end(), {standardVariant, holofoilVariant, reverseVariant});
    }
    return variants;
}

// A record from a listing names no finish and gets all three as a guess.
bool namesFinishes(const CatalogIngestVariants& flags)
{
    // First edition and promo count here, although printVariants does not treat them as one of the
    // three finishes. A record with only the promo flag is therefore still offered in all three,
    // yet it does choose the default.
    return flags.normal || flags.holo || flags.reverse || flags.firstEdition || flags.promo;
}

// Rows the record no longer lists stay, as copies may point at them. Exactly one row stays the default: the first
// finish of a record that names its finishes, otherwise the stored default (the first finish when there is none).
void upsertCardVariants(CatalogIngestStatements& statements, const CardID& cardID, const CatalogIngestVariants& flags,
                        std::string_view provider)
{
    const auto bindCard = [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue()); };
    // Read before the inserts below, since the first of them may add a row already marked as
    // default. If several rows are marked, the one with the lowest rowid wins.
    const auto storedDefault =
        statements.queryOne("SELECT id FROM card_variants WHERE card_id = ? AND is_default = 1 ORDER BY rowid LIMIT 1;",
                            bindCard, [](SQLiteStatement& row) { return row.string(0); });
    const auto variants = printVariants(flags);
    std::string firstKey;
    for (std::size_t index = 0; index < variants.size(); ++index) {
        const auto& variant = variants[index];
        const auto key = cardID.rawValue() + ".variant." + CatalogRowKeys::slug(variant.providerKey);
        if (index == 0) {
            firstKey = key;
        }
        // A conflict changes the display name alone: is_default is settled by the last update, and
        // created_at stays. A key that comes up twice in the list therefore just updates its own
        // row.
        statements.run("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                       "is_default, created_at) VALUES (?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT(id) DO UPDATE SET display_name = excluded.display_name;",
                       [&](SQLiteStatement& statement) {
                           bindAll(statement, key, cardID.rawValue(), provider, variant.providerKey,
                                   variant.displayName, index == 0, ISO8601::nowString());
                       });
        // The link is the same on each write, so an existing one is simply ignored.
        statements.run("INSERT OR IGNORE INTO card_variant_attributes (card_variant_id, variant_id) VALUES (?, ?);",
                       [&](SQLiteStatement& statement) { bindAll(statement, key, variant.variantID); });
    }
    // For a record with no flags set, a stored default stays even though the loop began with
    // another variant. With no stored default, the first variant takes its place.
    const auto defaultKey = namesFinishes(flags) || !storedDefault ? firstKey : *storedDefault;
    // Compares each row's flag with the wanted one and writes only where they differ. The old
    // default has 1 and should have 0, so it is cleared; a row that is already right is left
    // alone. IS NOT also catches a NULL flag, which a plain comparison would skip.
    statements.run(
        "UPDATE card_variants SET is_default = (id = ?1) WHERE card_id = ?2 AND is_default IS NOT (id = ?1);",
        [&](SQLiteStatement& statement) { bindAll(statement, defaultKey, cardID.rawValue()); });
}

// Describes the attacks by cost size and damage, in the record's order. A cost of size 2 with
// damage "30", followed by a cost of size 1 without damage, gives "2:30|1:". A card without
// attacks gives an empty string.
std::string attackSignature(const CatalogIngestCard& card)
{
    std::string signature;
    for (std::size_t index = 0; index < card.attacks.size(); ++index) {
        if (index > 0) {
            signature += "|";
        }
        signature += std::to_string(card.attacks[index].cost.size()) + ":" + card.attacks[index].damage.value_or("");
    }
    return signature;
}

// Computes the identity and stores it as the card's single row, replacing all of its values on a
// conflict. The suffix is the only mechanic code passed on.
void upsertGameplayIdentity(CatalogIngestStatements& statements, const CardID& cardID, const CatalogIngestCard& card)
{
    std::vector<std::string> mechanicCodes;
    if (card.suffix) {
        mechanicCodes.push_back(*card.suffix);
    }
    const auto identity =
        GameplayIdentity::compute(card.name, card.category, card.hp, card.stage, card.dexIDs, mechanicCodes,
                                  attackSignature(card), CardFamilyResolver::effectiveFamily(card.category, card.name));
    statements.run(R"SQL(
INSERT INTO card_gameplay_identities (card_id, identity_id, family, name_key, signature, updated_at)
VALUES (?, ?, ?, ?, ?, ?)
ON CONFLICT(card_id) DO UPDATE SET
    identity_id = excluded.identity_id,
    family = excluded.family,
    name_key = excluded.name_key,
    signature = excluded.signature,
    updated_at = excluded.updated_at;)SQL",
                   [&](SQLiteStatement& statement) {
                       bindAll(statement, cardID.rawValue(), identity.id.rawValue(), toString(identity.family),
                               identity.nameKey, identity.signature, ISO8601::nowString());
                   });
}

// Serves both as a test of whether the card is stored and as the position of its full-text row.
// Empty when there is no such card.
std::optional<std::int64_t> cardRowid(CatalogIngestStatements& statements, const CardID& cardID)
{
    return statements.queryOne(
        "SELECT rowid FROM cards WHERE id = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue()); },
        [](SQLiteStatement& row) { return row.int64(0); });
}

} // namespace

// Writes everything about one card except its folded names and full-text row, which the callers
// refresh afterwards. The card row comes after the lookup rows it names and before the rows that
// carry its id.
void CatalogStore::writeCard(CatalogIngestStatements& statements, const CatalogIngestCard& card, const CardID& cardID,
                             const SetID& setID, std::string_view provider, std::optional<std::int64_t> setTotal)
{
    const auto now = ISO8601::nowString();
    const auto keys = lookupKeys(card, provider);
    writeLookupRows(statements, card, keys, provider);
    writeCardRow(statements, card, cardID.rawValue(), setID, provider, setTotal, keys, now);
    // Only a fully hydrated record replaces the relationships. A partial one replaces the types if
    // it has some; an empty list leaves the stored types as they are.
    if (card.isFullyHydrated) {
        replaceCardRelationships(statements, cardID, card, provider);
    } else if (!card.types.empty()) {
        replaceCardTypes(statements, cardID, card.types, provider);
    }
    // Without a base address the image rows and the primary image stay as stored, even if the
    // record's artwork has addresses.
    if (card.imageURL) {
        upsertCardImages(statements, cardID, card, *card.imageURL, provider);
    }
    upsertCardVariants(statements, cardID, card.variants, provider);
    upsertGameplayIdentity(statements, cardID, card);
}

// Opens no transaction of its own; upsertCardAtomically supplies one. With reindex off, the
// full-text row is left as it was and the caller has to refresh it, for instance through
// reindexCard.
CardID CatalogStore::upsertCard(const CatalogIngestCard& card, const SetID& setID, std::string_view provider,
                                std::optional<std::int64_t> officialCardCount, bool reindex)
{
    CatalogIngestStatements statements(m_db);
    const CardID cardID(CatalogRowKeys::card(provider, card.providerID));
    // Asked before writeCard, because afterwards the card is always there.
    const bool wasStored = cardRowid(statements, cardID).has_value();
    // A given count wins over the set's stored one. If neither exists, the card keeps the total it
    // already has.
    writeCard(statements, card, cardID, setID, provider,
              officialCardCount ? officialCardCount : storedOfficialCardCount(statements, setID));
    // Gets only the id, so the names have to be in the card row by now.
    CardNameFolds::write(m_db, cardID);
    if (reindex) {
        writeSearchIndexRow(statements, cardID, wasStored);
    }
    return cardID;
}

// Puts the card, its dependent rows and its index row into one transaction. The set total comes
// from the stored set.
CardID CatalogStore::upsertCardAtomically(const CatalogIngestCard& card, const SetID& setID, std::string_view provider)
{
    return m_db.transaction([&] { return upsertCard(card, setID, provider, std::nullopt, true); });
}

// Writes a batch for one set, looking the set total up once and refreshing folds and index once at
// the end. The returned ids follow the input order, and a record given twice has its id there
// twice.
std::vector<CardID> CatalogStore::upsertCards(const std::vector<CatalogIngestCard>& cards, const SetID& setID,
                                              std::string_view provider, std::optional<std::int64_t> officialCardCount,
                                              bool reindex)
{
    const auto access = m_db.exclusiveAccess();
    const auto write = [&] {
        CatalogIngestStatements statements(m_db);
        const auto setTotal = officialCardCount ? officialCardCount : storedOfficialCardCount(statements, setID);
        std::vector<CardID> cardIDs;
        std::vector<bool> wasStored;
        cardIDs.reserve(cards.size());
        wasStored.reserve(cards.size());
        for (const auto& card : cards) {
            cardIDs.emplace_back(CatalogRowKeys::card(provider, card.providerID));
            // Has to precede the write of the same card. If a new card comes twice, the first
            // entry says false and the second true; writeSearchIndexRows uses the first, which
            // describes the state before the batch.
            wasStored.push_back(cardRowid(statements, cardIDs.back()).has_value());
            writeCard(statements, card, cardIDs.back(), setID, provider, setTotal);
        }
        auto keys = nlohmann::json::array();
        for (const auto& cardID : cardIDs) {
            keys.push_back(cardID.rawValue());
        }
        CardNameFolds::writeListed(m_db, keys.dump());
        if (reindex) {
            // Once every card is written, so each index row is built once from the card's final rows.
            writeSearchIndexRows(statements, cardIDs, wasStored);
        }
        return cardIDs;
    };
    return m_db.joiningTransaction(write);
}

// Passes true because it cannot tell whether the card was indexed before, so a row away from the
// card's rowid is looked for as well.
void CatalogStore::reindexCard(const CardID& cardID)
{
    CatalogIngestStatements statements(m_db);
    writeSearchIndexRow(statements, cardID, true);
}

// The index row sits at the card's rowid, so it is found without reading the index. A row elsewhere was written
// by an older build or came with a snapshot: it is looked for by card once, and the new row follows the rule. A
// slot that holds another card's row means the index does not follow the rule, so it is rebuilt whole, once.
void CatalogStore::writeSearchIndexRow(CatalogIngestStatements& statements, const CardID& cardID, bool mayHaveRow)
{
    const SQLiteBinder bindCard = [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue()); };
    const auto rowid = cardRowid(statements, cardID);
    // A card that is gone has no rowid to go by, so its leftover row is removed by card id and
    // nothing is inserted.
    if (!rowid) {
        statements.run("DELETE FROM cards_fts WHERE card_id = ?;", bindCard);
        return;
    }
    const SQLiteBinder bindRowid = [&](SQLiteStatement& statement) { bindAll(statement, *rowid); };
    const auto occupant = statements.queryOne("SELECT card_id FROM cards_fts WHERE rowid = ?;", bindRowid,
                                              [](SQLiteStatement& row) { return row.text(0); });
    // The rebuild covers this card too, so there is nothing left to insert.
    if (occupant && *occupant != cardID.rawValue()) {
        rebuildCardsSearchIndex();
        return;
    }
    // The old row must go before the insert, which uses the same rowid. When the slot is empty,
    // the search by card id runs only if the card may have a row; a card new to the catalog skips
    // it.
    if (occupant) {
        statements.run("DELETE FROM cards_fts WHERE rowid = ?;", bindRowid);
    } else if (mayHaveRow) {
        statements.run("DELETE FROM cards_fts WHERE card_id = ?;", bindCard);
    }
    statements.run(CardsSearchIndexSQL::insertCard(), bindCard);
}

// Applies the rules of writeSearchIndexRow to a batch. The first loop only sorts the cards and
// deletes nothing, so it can still give way to a full rebuild; the deletes and a single insert
// follow. Both vectors must have the same length and order.
void CatalogStore::writeSearchIndexRows(CatalogIngestStatements& statements, const std::vector<CardID>& cardIDs,
                                        const std::vector<bool>& wasStored)
{
    std::unordered_set<std::string> seen;
    auto keys = nlohmann::json::array();
    auto slotsToFree = nlohmann::json::array();
    std::vector<const CardID*> rowsElsewhere;
    for (std::size_t index = 0; index < cardIDs.size(); ++index) {
        const auto& cardID = cardIDs[index];
        // Each card is handled once, at its first entry, as a second insert would land on the same
        // rowid.
        if (!seen.insert(cardID.rawValue()).second) {
            continue;
        }
        const auto rowid = cardRowid(statements, cardID);
        if (!rowid) {
            // The card no longer exists: its index row is to be deleted, and its id stays out of
            // the keys to insert.
            rowsElsewhere.push_back(&cardID);
            continue;
        }
        const auto occupant = statements.queryOne(
            "SELECT card_id FROM cards_fts WHERE rowid = ?;",
            [&](SQLiteStatement& statement) { bindAll(statement, *rowid); },
            [](SQLiteStatement& row) { return row.text(0); });
        if (occupant && *occupant != cardID.rawValue()) {
            rebuildCardsSearchIndex();
            return;
        }
        // Say A has its own row at rowid 5, B is new, and C was stored but its slot is empty. A's
        // 5 goes to slotsToFree, C to rowsElsewhere, B to neither, and all three ids to keys.
        if (occupant) {
            slotsToFree.push_back(*rowid);
        } else if (wasStored[index]) {
            rowsElsewhere.push_back(&cardID);
        }
        keys.push_back(cardID.rawValue());
    }
    for (const auto* cardID : rowsElsewhere) {
        statements.run("DELETE FROM cards_fts WHERE card_id = ?;",
                       [&](SQLiteStatement& statement) { bindAll(statement, cardID->rawValue()); });
    }
    // Frees the slots in one statement, and before the insert that fills them again.
    if (!slotsToFree.empty()) {
        statements.run("DELETE FROM cards_fts WHERE rowid IN (SELECT value FROM json_each(?));",
                       [&](SQLiteStatement& statement) { bindAll(statement, slotsToFree.dump()); });
    }
    if (!keys.empty()) {
        statements.run(CardsSearchIndexSQL::insertListedCards(),
                       [&](SQLiteStatement& statement) { bindAll(statement, keys.dump()); });
    }
}

// Adds the details of a user-created card to its stored row; an empty argument keeps the column.
// It belongs after the card's upsert, which would set the printed name back to the record's name.
void CatalogStore::applyUserCreatedDetails(const CardID& cardID, std::optional<std::int64_t> setTotal,
                                           const std::optional<std::string>& printedName,
                                           const std::optional<std::string>& rawJSON)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.run(R"SQL(
UPDATE cards SET
    set_total = COALESCE(?, set_total),
    printed_name = COALESCE(?, printed_name),
    provider_raw_json = COALESCE(?, provider_raw_json),
    last_synchronized_at = NULL,
    is_hydrated = 1,
    updated_at = ?
WHERE id = ?;)SQL",
             [&](SQLiteStatement& statement) {
                 bindAll(statement, setTotal, printedName, rawJSON, ISO8601::nowString(), cardID.rawValue());
             });
    // The printed name may have changed, so the folded names and the full-text row are rebuilt
    // from the updated card.
    CardNameFolds::write(m_db, cardID);
    reindexCard(cardID);
}

} // namespace tessavane
