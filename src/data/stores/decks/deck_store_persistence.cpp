/*
 * Saves, loads, copies and deletes battle decks together with their lines. Saving replaces all
 * lines of a deck in one transaction, after giving each an identity where one can be found and
 * merging lines of the same slot. Loading joins the lines with catalog data and fills in missing
 * legalities from the regulation marks of the card's set. Copying is built from the loading and
 * saving paths, so their rules hold for copies too.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/decks/deck_store_support.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"
#include "foundation/text/text_folding.h"
#include "models/decks/deck_card_kinds.h"
#include "models/decks/deck_format_eligibility.h"
#include "models/decks/gameplay_identity.h"

#include <chrono>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {
namespace {

// Treats stored empty text like NULL, so callers need to test for one kind of absence only.
std::optional<std::string> nonEmpty(std::optional<std::string> text)
{
    return text && !text->empty() ? std::move(text) : std::nullopt;
}

template <typename ID> std::optional<ID> nonEmptyID(std::optional<std::string> text)
{
    auto kept = nonEmpty(std::move(text));
    return kept ? std::optional<ID>(ID(std::move(*kept))) : std::nullopt;
}

// Missing text and a source name this build does not know both read as manual, so such a deck
// still loads.
BattleDeckSource sourceFrom(const std::optional<std::string>& text)
{
    return text ? battleDeckSourceFromString(*text).value_or(BattleDeckSource::manual) : BattleDeckSource::manual;
}

// Keeps three states apart: 1 is legal, another number is not legal, and NULL is unknown. Only the
// unknown state is later judged by the set's marks, so it must not be turned into false here.
std::optional<bool> legality(const SQLiteRowReader& row, const char* column)
{
    const auto value = row.optionalInt64(column);
    return value ? std::optional<bool>(*value == 1) : std::nullopt;
}

// Expects the joined column names and aliases of the query in battleDeckCardsForDeckIDs. The
// catalog columns come from left joins and are NULL when the card is gone; the line then still
// loads, with an empty name and its stored identity and quantity.
BattleDeckCard lineFromRow(const SQLiteRowReader& row)
{
    BattleDeckCard line;
    line.id = BattleDeckCardID(row.text("id").value_or(""));
    line.deckID = BattleDeckID(row.text("deck_id").value_or(""));
    line.cardID = nonEmptyID<CardID>(row.text("card_id"));
    line.gameplayIdentityID = nonEmptyID<GameplayIdentityID>(row.text("gameplay_identity_id"));
    line.quantity = row.optionalInt64("quantity").value_or(1);
    line.roles = battleCardRolesFromStrings(
        DeckStoreSupport::decodedTexts(row.text("roles_json")).value_or(std::vector<std::string>{}));
    line.preferredCollectionVariantID = nonEmptyID<CardVariantID>(row.text("preferred_collection_variant_id"));
    line.allocatedCollectionItemID = nonEmptyID<CollectionItemID>(row.text("allocated_collection_item_id"));
    line.displayOrder = row.optionalInt64("display_order").value_or(0);
    line.name = row.text("name").value_or("");
    const auto supertype = row.text("supertype");
    line.family = CardFamilyResolver::effectiveFamily(supertype, line.name);
    line.stage = row.text("stage");
    line.regulationMark = row.text("code");
    line.setStandardLegal = legality(row, "standard_legal");
    line.setExpandedLegal = legality(row, "expanded_legal");
    line.energyKind = row.text("energy_type");
    line.rarity = row.text("rarity_name");
    line.rulesText = row.text("rules_text");
    line.providerSeriesID = row.text("provider_series_id");
    line.setName = row.text("set_name");
    line.collectorNumber = row.text("collector_number");
    return line;
}

// Carries the set id beside the line until the legality is settled; it is dropped before the lines
// are returned.
struct LineWithSet {
    BattleDeckCard line;
    std::optional<std::string> setID;
};

LineWithSet lineWithSetFromRow(const SQLiteRowReader& row)
{
    return {lineFromRow(row), row.text("set_id")};
}

// Collects the sets whose marks have to be read, each once. An empty result lets the caller skip
// the marks query and the format lookups.
SQLiteInList setsWithoutLegality(const std::vector<LineWithSet>& rows)
{
    SQLiteInList sets;
    std::unordered_set<std::string> seen;
    for (const auto& row : rows) {
        // Only an unmarked card that is no basic Energy is ever judged by its set.
        const auto& line = row.line;
        const bool unknown = !line.setStandardLegal || !line.setExpandedLegal;
        const bool judgedBySet =
            Text::isBlank(line.regulationMark.value_or("")) &&
            !(line.family == CardFamily::energy && DeckCardKinds::isBasicEnergy(line.name, line.energyKind));
        // The insert stands last, so a set is noted as seen only through a line that really needs
        // it. Ten unmarked cards of one set without legality add that set once.
        if (unknown && judgedBySet && row.setID && seen.insert(*row.setID).second) {
            sets.add(*row.setID);
        }
    }
    return sets;
}

// A card whose set the catalog gives no legality (NULL on the card and on its set) takes the legality its set's
// regulation marks show under the stored Standard and Expanded rules, instead of counting as not legal.
void judgeSetsByMarks(std::vector<LineWithSet>& rows,
                      const std::unordered_map<std::string, std::vector<std::string>>& marks,
                      const BattleFormat& standard, const BattleFormat& expanded)
{
    // A lasting empty list lets the reference below bind to either choice without copying the
    // marks. Sets without a marked card are judged with this list.
    static const std::vector<std::string> none;
    for (auto& row : rows) {
        if (!row.setID) {
            continue;
        }
        const auto found = marks.find(*row.setID);
        const auto& setMarks = found == marks.end() ? none : found->second;
        // Tests whether a value is present, not whether it is true: a stored not legal stays as it
        // is. The two formats are filled separately, so a line may keep its stored Standard value
        // and gain only the Expanded one.
        if (!row.line.setStandardLegal) {
            row.line.setStandardLegal = DeckFormatEligibility::admitsSetByMarks(setMarks, standard);
        }
        if (!row.line.setExpandedLegal) {
            row.line.setExpandedLegal = DeckFormatEligibility::admitsSetByMarks(setMarks, expanded);
        }
    }
}

// Leaves the cards empty; battleDeck fills them with a second query. A row without a format counts
// as standard.
BattleDeck deckFromRow(const SQLiteRowReader& row)
{
    BattleDeck deck;
    deck.id = BattleDeckID(row.text("id").value_or(""));
    deck.name = row.text("name").value_or("");
    deck.formatID = BattleFormatID(row.text("format_id").value_or("standard"));
    deck.strategy = row.text("strategy");
    deck.source = sourceFrom(row.text("source"));
    deck.archetypeID = nonEmptyID<CompetitiveArchetypeID>(row.text("archetype_id"));
    deck.isFavorite = row.optionalInt64("is_favorite") == 1;
    deck.notes = row.text("notes");
    deck.createdAt = DeckStoreSupport::dateOrNow(row.text("created_at"));
    deck.updatedAt = DeckStoreSupport::dateOrNow(row.text("updated_at"));
    return deck;
}

} // namespace

// The deck row, its lines and the sync entry are written in one transaction, so a failure midway
// does not leave a deck without its lines. The updatedAt of the given deck is not used; the time
// of saving is stored instead.
void DeckStore::upsertBattleDeck(const BattleDeck& deck, bool enqueueSync)
{
    m_db.transaction([&] {
        const auto now = ISO8601::nowString();
        writeDeckRow(deck, now);
        // Lines are replaced as a whole, since a line missing from the new list has to disappear.
        // Positions are then counted from 0 in list order, whatever displayOrder the lines carry.
        m_db.run("DELETE FROM battle_deck_cards WHERE deck_id = ?;", bindValues(deck.id));
        std::int64_t position = 0;
        for (const auto& line : mergedLines(deck.cards)) {
            insertLine(deck, line, position++);
        }
        if (enqueueSync) {
            enqueueBattleDeck(deck.id);
        }
    });
}

// A list from a file or another device may name one print on several lines: they become its first line, holding
// the copies of all of them, as one slot of the deck allows.
std::vector<BattleDeckCard> DeckStore::mergedLines(const std::vector<BattleDeckCard>& lines)
{
    std::vector<BattleDeckCard> merged;
    // Maps a slot key to the index of its line in merged, so the lines keep the order in which
    // their slots first appear.
    std::unordered_map<std::string, std::size_t> slots;
    for (const auto& line : lines) {
        auto resolved = line;
        // Not a plain lookup: for a line with a card but no identity it also writes the identity
        // to the database.
        resolved.gameplayIdentityID = resolvedIdentity(line);
        // A quantity of 0 or less counts as one copy, so two lines of one slot with 2 and 0 merge
        // to 3.
        resolved.quantity = std::max<std::int64_t>(line.quantity, 1);
        // The key joins identity and card, so two prints with one identity stay separate lines,
        // and absent values count as equal.
        const auto slot = resolved.gameplayIdentityID.value_or(GameplayIdentityID("")).rawValue() + "|" +
                          resolved.cardID.value_or(CardID("")).rawValue();
        // merged.size() is the index the new line will get below, so it has to be taken before the
        // push. On a repeat, only the quantity is added; id, roles and variant of the first line
        // stay.
        if (const auto [found, inserted] = slots.try_emplace(slot, merged.size()); !inserted) {
            merged[found->second].quantity += resolved.quantity;
            continue;
        }
        merged.push_back(std::move(resolved));
    }
    return merged;
}

void DeckStore::writeDeckRow(const BattleDeck& deck, const std::string& now)
{
    // created_at is missing from the update part, so saving an existing deck keeps its first
    // creation time. Updating in place also avoids deleting and inserting the row again.
    m_db.run("INSERT INTO battle_decks (id, name, format_id, strategy, source, archetype_id, is_favorite, notes, "
             "created_at, updated_at, field_modified_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
             "ON CONFLICT(id) DO UPDATE SET name = excluded.name, format_id = excluded.format_id, "
             "strategy = excluded.strategy, source = excluded.source, archetype_id = excluded.archetype_id, "
             "is_favorite = excluded.is_favorite, notes = excluded.notes, updated_at = excluded.updated_at, "
             "field_modified_at = excluded.field_modified_at;",
             [&](SQLiteStatement& statement) {
                 bindAll(statement, deck.id, deck.name, deck.formatID, deck.strategy, toString(deck.source),
                         deck.archetypeID, std::int64_t{deck.isFavorite ? 1 : 0}, deck.notes,
                         ISO8601::string(deck.createdAt), now, now);
             });
}

// Takes deck id and position from its arguments, not from the line, so lines taken over from
// another deck are stored under this one. The identity is written as it stands and must be
// resolved before, as mergedLines does.
void DeckStore::insertLine(const BattleDeck& deck, const BattleDeckCard& line, std::int64_t position)
{
    const auto& identity = line.gameplayIdentityID;
    m_db.run("INSERT INTO battle_deck_cards (id, deck_id, card_id, gameplay_identity_id, quantity, roles_json, "
             "preferred_collection_variant_id, allocated_collection_item_id, display_order) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& statement) {
                 bindAll(statement, line.id, deck.id, line.cardID, identity, line.quantity,
                         DeckStoreSupport::encodedTexts(battleCardRoleStrings(line.roles)),
                         line.preferredCollectionVariantID, line.allocatedCollectionItemID, position);
             });
}

// The line's own identity wins, then the stored one of its card, then one computed from the
// catalog. A line with neither identity nor card gets none and is still saved.
std::optional<GameplayIdentityID> DeckStore::resolvedIdentity(const BattleDeckCard& line)
{
    if (line.gameplayIdentityID) {
        return line.gameplayIdentityID;
    }
    if (!line.cardID) {
        return std::nullopt;
    }
    auto identity = gameplayIdentityID(*line.cardID);
    if (!identity) {
        const auto name = cardText(*line.cardID, "SELECT name FROM cards WHERE id = ?;").value_or("");
        const auto supertype = cardText(*line.cardID, "SELECT supertype FROM cards WHERE id = ?;");
        // Only name and supertype go into the computation; the other inputs are passed as absent
        // or empty. A card missing from the catalog is computed with an empty name.
        identity = GameplayIdentity::compute(name, supertype, std::nullopt, std::nullopt, {}, {}, "", std::nullopt).id;
    }
    // Also reached when the identity was already stored, in which case only its updated_at
    // changes.
    rememberGameplayIdentity(*line.cardID, *identity);
    return identity;
}

// The SQL must select one text column and take the card id as its only value. The row's text is
// itself optional, so value_or flattens two levels: no row and a NULL column both give nothing.
std::optional<std::string> DeckStore::cardText(const CardID& cardID, const char* sql)
{
    return m_db.queryOne(sql, bindValues(cardID), [](SQLiteStatement& row) { return row.text(0); })
        .value_or(std::nullopt);
}

// An empty stored identity counts as none, which makes resolvedIdentity compute a new one and
// write it over the empty one.
std::optional<GameplayIdentityID> DeckStore::gameplayIdentityID(const CardID& cardID)
{
    return m_db
        .queryOne("SELECT identity_id FROM card_gameplay_identities WHERE card_id = ?;", bindValues(cardID),
                  [](SQLiteStatement& row) { return nonEmptyID<GameplayIdentityID>(row.text(0)); })
        .value_or(std::nullopt);
}

// The placeholder family, name key and signature are written only for a new row. On conflict those
// columns are left alone, so details already stored for the card are not overwritten.
void DeckStore::rememberGameplayIdentity(const CardID& cardID, const GameplayIdentityID& identity)
{
    m_db.run("INSERT INTO card_gameplay_identities (card_id, identity_id, family, name_key, signature, updated_at) "
             "VALUES (?, ?, 'unknown', '', '', ?)\n"
             "ON CONFLICT(card_id) DO UPDATE SET identity_id = excluded.identity_id, updated_at = excluded.updated_at;",
             bindValues(cardID, identity, ISO8601::nowString()));
}

std::optional<BattleDeck> DeckStore::battleDeck(const BattleDeckID& id)
{
    // Held over both queries, so the deck row and its lines belong to the same state. The line
    // query asks for the same access again, so it has to allow nesting.
    const auto lock = m_db.exclusiveAccess();
    auto deck = m_db.queryOne("SELECT id, name, format_id, strategy, source, archetype_id, is_favorite, notes, "
                              "created_at, updated_at FROM battle_decks WHERE id = ?;",
                              bindValues(id), byColumnName(deckFromRow));
    if (deck) {
        deck->cards = battleDeckCardsForDeckIDs({id});
    }
    return deck;
}

// Returns the lines of all given decks in one list, grouped by deck and in display order within
// each. Empty ids are skipped, and without a usable id no query is run.
std::vector<BattleDeckCard> DeckStore::battleDeckCardsForDeckIDs(const std::vector<BattleDeckID>& ids)
{
    SQLiteInList list;
    for (const auto& id : ids) {
        if (!id.rawValue().empty()) {
            list.add(id);
        }
    }
    if (list.empty()) {
        return {};
    }
    const auto lock = m_db.exclusiveAccess();
    auto rows = m_db.query(std::string("SELECT bdc.id, bdc.deck_id, bdc.card_id, bdc.gameplay_identity_id, "
                                       "bdc.quantity, bdc.roles_json, bdc.preferred_collection_variant_id, "
                                       "bdc.allocated_collection_item_id, bdc.display_order, c.name, c.supertype, "
                                       "c.stage, c.set_id, c.energy_type, ra.name AS rarity_name, rm.code, "
                                       "c.rules_text, c.collector_number, st.name AS set_name, "
                                       "se.provider_series_id, "
                                       "COALESCE(c.standard_legal, st.standard_legal) AS standard_legal, "
                                       "COALESCE(c.expanded_legal, st.expanded_legal) AS expanded_legal\n"
                                       "FROM battle_deck_cards bdc\n"
                                       "LEFT JOIN cards c ON c.id = bdc.card_id\n"
                                       "LEFT JOIN rarities ra ON ra.id = c.rarity_id\n"
                                       "LEFT JOIN regulation_marks rm ON rm.id = c.regulation_mark_id\n"
                                       "LEFT JOIN sets st ON st.id = c.set_id\n"
                                       "LEFT JOIN series se ON se.id = st.series_id\n"
                                       "WHERE bdc.deck_id IN ") +
                               std::string(SQLiteInList::sql) + "\nORDER BY bdc.deck_id, bdc.display_order, bdc.id;",
                           bindValues(list), byColumnName(lineWithSetFromRow));
    if (const auto sets = setsWithoutLegality(rows); !sets.empty()) {
        // The rules come from the stored formats, or from the built-in fallback when a row is
        // missing, so judging works without stored rules.
        const auto formatOrFallback = [&](const char* id) {
            return battleFormat(BattleFormatID(id)).value_or(BattleFormatRules::fallback(BattleFormatID(id)));
        };
        judgeSetsByMarks(rows, regulationMarksOfSets(sets), formatOrFallback("standard"), formatOrFallback("expanded"));
    }
    std::vector<BattleDeckCard> lines;
    lines.reserve(rows.size());
    for (auto& row : rows) {
        lines.push_back(std::move(row.line));
    }
    return lines;
}

// Gives each set its distinct marks, blank ones left out. A set without a marked card has no entry
// at all: judgeSetsByMarks then uses an empty list, while the candidate loader goes through the
// entries only and does not admit such a set.
std::unordered_map<std::string, std::vector<std::string>> DeckStore::regulationMarksOfSets(const SQLiteInList& sets)
{
    std::unordered_map<std::string, std::vector<std::string>> marks;
    m_db.query(std::string("SELECT DISTINCT sc.set_id, rm.code FROM cards sc\n"
                           "JOIN regulation_marks rm ON rm.id = sc.regulation_mark_id\n"
                           "WHERE sc.regulation_mark_id IS NOT NULL AND TRIM(rm.code) != '' AND sc.set_id IN ") +
                   std::string(SQLiteInList::sql) + ";",
               bindValues(sets), [&](SQLiteStatement& row) {
                   marks[row.text(0).value_or("")].push_back(row.text(1).value_or(""));
                   return 0;
               });
    return marks;
}

// Throws if the deck does not exist. The access is held from reading to saving, so the original
// cannot change in between.
BattleDeckID DeckStore::duplicateBattleDeck(const BattleDeckID& id)
{
    const auto lock = m_db.exclusiveAccess();
    const auto original = battleDeck(id);
    if (!original) {
        throw AppError::database("missing-deck");
    }
    auto copy = *original;
    // A new deck id is essential: with the old one, upsertBattleDeck would overwrite the original
    // and replace its lines.
    copy.id = BattleDeckID(UUID::random().lowercasedString());
    copy.name = L10n::resolved("decks.copied_name", "%@ Copy", {original->name});
    copy.source = BattleDeckSource::manual;
    copy.isFavorite = false;
    copy.createdAt = std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now());
    copy.updatedAt = copy.createdAt;
    for (auto& line : copy.cards) {
        line.id = BattleDeckCardID(UUID::random().lowercasedString());
        line.deckID = copy.id;
        // The copy keeps card, quantity, roles and preferred variant, but a collection item
        // allocated to the original is not claimed a second time.
        line.allocatedCollectionItemID.reset();
    }
    upsertBattleDeck(copy, true);
    return copy.id;
}

void DeckStore::deleteBattleDeck(const BattleDeckID& id, bool enqueueSync)
{
    m_db.transaction([&] {
        m_db.run("DELETE FROM battle_decks WHERE id = ?;", bindValues(id));
        // Leaves only the lambda, so the deck is still deleted, but no deletion is queued for sync
        // and open conflicts stay untouched.
        if (!enqueueSync) {
            return;
        }
        enqueueBattleDeckDeletion(id);
        // Runs in the same transaction as the deletion, so conflicts are not closed for a deck
        // whose removal failed.
        CloudSyncStateStore(m_db).supersedeOpenConflicts(SyncEntityType::battleDeck, id.rawValue());
    });
}

} // namespace tessavane
